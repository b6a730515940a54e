// The file installation behind the copy page.
#include "setup/actualcopy.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/zolan.h"
#include "platform/osys.h"
#include "platform/registry.h"
#include "resids.h"
#include "setup/hookabi.h"
#include "setup/setupdriver.h"
#include "setup/setupglobals.h"
#include "setup/unattended.h"
#include "setup/uninstallentry.h"
#include "setup/uninstalllists.h"
#include "setup/upgradelists.h"
#include "ui/winmisc.h"
#include "unzip/unziplanes.h"
#include "unzip/unzipper.h"
#include "unzip/unzipschedule.h"

namespace SETUP {

namespace {

const char kUninstallBase[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const char kServiceTitle[] = "Zolan Service-Control";
const char kPublisher[] = "Zolan";
const char kPublisherUrl[] = "https://www.zolansoft.com/";
// Shortest time between two moves of the progress bar, in ms.
const DWORD kProgressInterval = 50;
// Where a member whose file is in use is extracted first, below the installation folder,
// and the ending of the name it then waits under beside its file until the next restart.
const char kInUseFolder[] = "~zolansetup.tmp";
const char kPendingEnding[] = ".~zolannew";

STRING Backslashed(const char* name) {
  STRING text(name);
  text.Replace("/", "\\", 1);
  return text;
}

// Removes the folder of the file and the ones above it, up to and including top, as far as
// they are empty.
void RemoveEmptyFolders(const STRING& file, const STRING& top) {
  STRING folder = file;
  for (;;) {
    const char* last = folder.NotNull() ? strrchr(folder.c_str(), '\\') : nullptr;
    int cut = last ? (int)(last - folder.c_str()) : -1;
    if (cut <= 0)
      return;
    folder.SetLength(cut);
    if (folder.Length() < top.Length() || !RemoveDirectoryA(folder.c_str()))
      return;
  }
}

// A member whose file cannot be written (a running program, an open document): it is
// extracted beside the file under a temporary name, and the system is asked to put it in
// place at the next restart. False when even that fails.
bool ReplaceAtRestart(UNZIPPER& zip, const char* member, const STRING& folder) {
  STRING target = folder || "\\" || Backslashed(member);
  // Only a file can be in use; a folder in its place stays a failure.
  if (!OSYS::FileExists(target.c_str()) || OSYS::IsDirectory(target.c_str()))
    return false;
  STRING scratch = folder || "\\" || kInUseFolder;
  STRING extracted = scratch || "\\" || Backslashed(member);
  STRING pending = target || kPendingEnding;
  bool ok = zip.ExtractFile(member, scratch.c_str()) == 1 &&
            MoveFileExA(extracted.c_str(), pending.c_str(), MOVEFILE_REPLACE_EXISTING) &&
            MoveFileExA(pending.c_str(), target.c_str(), MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING);
  DWORD error = ok ? 0 : GetLastError();
  DeleteFileA(extracted.c_str());
  RemoveEmptyFolders(extracted, scratch);
  Logit("SETUP::ActualCopy %s is in use: %s waits for the next restart, ok=%d, error=%lu\n", target.c_str(),
        pending.c_str(), ok ? 1 : 0, error);
  if (ok)
    gRestartNeeded = true;
  return ok;
}

// The sum of the sizes of the listed files that are in the folder.
unsigned long long InstalledBytes(const STRING& folder, const STRING& files) {
  STRINGARRAY listed = ListEntries(files);
  unsigned long long total = 0;
  for (int i = 0; i < listed.Count(); i++) {
    STRING path = folder || "\\" || Backslashed(listed.Get(i).c_str());
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
      total += ((unsigned long long)data.nFileSizeHigh << 32) | data.nFileSizeLow;
  }
  return total;
}

bool AskRetry(const char* member) {
  STRING text = Text(IDS_COPY_RETRY);
  text.Replace("$FILE", member, 1);
  text.Replace("$PROGRAM", ConfigValue("AppName").c_str(), 1);
  // Unattended: the member fails (the box layer answers No).
  return WINZOLAN::YesNoMsgBox(0, Text(IDS_SETUP_TITLE).c_str(), text.c_str(), 0) == 1;
}

// The product's service program, when it is installed and the system can run services.
STRING ServiceProgram() {
  STRING program = gInstallDir || "\\service.exe";
  if (!OSYS::FileExists(program.c_str()) || OSYS::GetOSType() < OSTYPE_NT4)
    return STRING();
  return program;
}

int RunService(const STRING& program, const char* parameter) {
  return WINZOLAN::StartProgramExitCode(program.c_str(), parameter, gInstallDir.c_str(), kServiceTitle);
}

// The members of one archive in their order, with their sizes, and whether deciding about
// them may ask the user.
struct MEMBERLIST {
  std::vector<std::string> Names;
  std::vector<unsigned long> Sizes;
  // Runs by itself: it may ask, or its file cannot be told from its name.
  std::vector<bool> Alone;
};

MEMBERLIST ListMembers(UNZIPPER& zip, const STRING& folder) {
  MEMBERLIST list;
  char member[UNZIPTABLE_NAMESIZE];
  for (unsigned long size = zip.GetFirstFile(member); member[0]; size = zip.GetNextFile(member)) {
    list.Names.push_back(member);
    list.Sizes.push_back(size);
    list.Alone.push_back(zip.MayAsk(member) || !UNZIPSCHEDULE::PlainName(member, static_cast<size_t>(folder.Length())));
  }
  return list;
}

// One archive into the folder. Inflating is most of an installation's time, so members are
// written on as many lanes as the process has processors, while this thread keeps what the
// user and the uninstaller see as extracting one after the other gives: the decisions and
// their questions, the failure handling, the progress and the list of files, all in the
// archive's order (UNZIPSCHEDULE says which member may start).
class ARCHIVEPASS {
public:
  ARCHIVEPASS(UNZIPPER& zip, const char* archive, const STRING& folder, PROGRESSBAR* progress, STRING& files,
              const std::atomic<bool>* cancel)
      : Zip(zip), Archive(archive), Folder(folder), Progress(progress), Files(files), Cancel(cancel),
        Members(ListMembers(zip, folder)), Total(zip.GetTotalSize()),
        Lanes(zip, folder.c_str(), std::min(UNZIPLANES::Available(), std::max<int>(1, Members.Names.size()))),
        Schedule(Members.Names, Members.Alone, Lanes.Capacity()) {}
  ARCHIVEPASS(const ARCHIVEPASS&) = delete;
  ARCHIVEPASS& operator=(const ARCHIVEPASS&) = delete;

  // False when the user declined to retry a member or the pass was cancelled; the members
  // written so far stay.
  bool Run();

private:
  bool Cancelled() const { return Cancel && *Cancel; }
  void StartMembers();
  bool Retire(int member);
  void ShowProgress();
  bool Abandon();

  UNZIPPER& Zip;              // not owned
  const char* Archive;        // not owned
  const STRING& Folder;       // not owned
  PROGRESSBAR* Progress;      // not owned, may be null
  STRING& Files;              // not owned
  const std::atomic<bool>* Cancel;
  MEMBERLIST Members;
  unsigned long long Total;
  unsigned long long Done = 0;  // the sizes of the members retired so far
  int Shown = -1;
  DWORD ShownAt = 0;
  bool Stopped = false;
  UNZIPLANES Lanes;
  UNZIPSCHEDULE Schedule;
};

bool ARCHIVEPASS::Run() {
  Logit("SETUP::ActualCopy %s: %d members on %d lanes\n", Archive, Schedule.Count(), Lanes.Lanes());
  for (;;) {
    StartMembers();
    if (Stopped) return Abandon();
    for (int member; (member = Schedule.Retirable()) >= 0;) {
      if (!Retire(member)) return Abandon();
      Schedule.Retired(member);
      StartMembers();
      if (Stopped) return Abandon();
    }
    if (Schedule.Complete()) return true;
    bool ok = false;
    int finished = Lanes.Wait(&ok);
    // Nothing in flight and nothing to retire cannot happen while members are left.
    ASSERT(finished >= 0, Archive);
    if (finished < 0) return Abandon();
    Schedule.Finished(finished, ok);
  }
}

// Decides about each member that may start, in order, and hands it to a lane; a set cancel
// flag stops before the next one.
void ARCHIVEPASS::StartMembers() {
  for (int member; !Stopped && (member = Schedule.Next()) >= 0;) {
    const char* name = Members.Names[member].c_str();
    if (Cancelled()) {
      Logit("SETUP::ActualCopy %s: cancelled before %s\n", Archive, name);
      Stopped = true;
      Schedule.Stop();
      return;
    }
    Schedule.Started(member);
    switch (Zip.Decide(name, Folder.c_str())) {
      case UNZIPPER::REFUSED: Schedule.Finished(member, false); break;
      case UNZIPPER::LEFT_ALONE: Schedule.Finished(member, true); break;
      case UNZIPPER::EXTRACT: Lanes.Start(member, name); break;
    }
  }
}

// A member that could not be written is offered again until it extracts or the user
// declines (false); then the progress and the list of files take it.
bool ARCHIVEPASS::Retire(int member) {
  const char* name = Members.Names[member].c_str();
  if (!Schedule.Succeeded(member)) {
    do {
      Logit("SETUP::ActualCopy %s: %s cannot be extracted\n", Archive, name);
      if (gUnattended.Unattended() && ReplaceAtRestart(Zip, name, Folder))
        break;
      if (!AskRetry(name))
        return false;
    } while (Zip.ExtractFile(name, Folder.c_str()) != 1);
  }
  Done += Members.Sizes[member];
  ShowProgress();
  if (IsDummyMember(name)) {
    STRING path = Folder || "\\" || name;
    DeleteFileA(path.c_str());
  } else {
    AppendListEntry(Files, name);
  }
  return true;
}

// Each position costs a repaint on the page's thread: the bar moves when the percentage
// changes, at most every kProgressInterval ms (and always to its end), which the eye cannot
// tell from every member. The position goes as a notification: the copy never waits for the
// page's thread to take it, and it stays in order with the messages sent later (the final
// 100), which a posted one would not.
void ARCHIVEPASS::ShowProgress() {
  int percent = ProgressPercent(Done, Total);
  DWORD now = GetTickCount();
  if (Progress && percent != Shown && (percent == 100 || Shown < 0 || now - ShownAt >= kProgressInterval)) {
    SendNotifyMessageA(Progress->Hwnd(), PBM_SETPOS, static_cast<WPARAM>(percent), 0);
    Shown = percent;
    ShownAt = now;
  }
}

// The pass ends early: the members a lane has begun are written to the end, the others
// handed over are taken back; those written and not yet retired are neither listed nor
// counted, but a dummy among them goes as always.
bool ARCHIVEPASS::Abandon() {
  Schedule.Stop();
  Lanes.Withdraw();
  bool ok = false;
  for (int finished; (finished = Lanes.Wait(&ok)) >= 0;)
    Schedule.Finished(finished, ok);
  for (int member; (member = Schedule.Retirable()) >= 0; Schedule.Retired(member)) {
    if (Schedule.Succeeded(member) && IsDummyMember(Members.Names[member].c_str())) {
      STRING path = Folder || "\\" || Members.Names[member].c_str();
      DeleteFileA(path.c_str());
    }
  }
  return false;
}

// One pass of the copy thread; the lists it builds become the uninstall entry.
class COPYPASS {
public:
  explicit COPYPASS(COPYARGS* args)
      : args(args), files(STRING::BLOCKSIZE, UNINSTALL_LIST_BLOCK), classes(STRING::BLOCKSIZE, UNINSTALL_LIST_BLOCK) {
    files = "";
    classes = "";
  }
  COPYPASS(const COPYPASS&) = delete;
  COPYPASS& operator=(const COPYPASS&) = delete;

  void Run();

private:
  HWND Frame() const { return args->frame ? args->frame->Hwnd() : nullptr; }
  HWND Button(int id) const { return GetDlgItem(Frame(), id); }
  void SetStatus(int textId) {
    if (args->page) SetDlgItemTextA(args->page->Hwnd(), IDC_COPY_STATUS, Text(textId).c_str());
  }
  UINT_PTR ProgressWindow() const { return args->progress ? reinterpret_cast<UINT_PTR>(args->progress->Hwnd()) : 0; }

  bool StopService();
  void RestartService();
  bool ExtractArchives();
  void CopyToDest();
  void RegisterFileTypes();
  void RemoveStaleFiles();
  void WriteUninstallEntry();
  void Complete();
  void Abort();

  COPYARGS* args;  // not owned
  STRING files;    // the later UninstallFiles
  STRING classes;  // the later UninstallRootClasses
};

void COPYPASS::Run() {
  SetStatus(IDS_COPY_RUNNING);
  CallNewSetupHook(HOOKEV_COPYSTART, 0, reinterpret_cast<UINT_PTR>(Frame()), ProgressWindow(), 0,
                   static_cast<UINT_PTR>(gInstallMode.ToInt()));
  bool restart = StopService();
  if (!ExtractArchives()) {
    Abort();
    return;
  }
  CopyToDest();
  RegisterFileTypes();
  if (args->progress)
    args->progress->SetPos(100);
  if (gInstallMode == "2")
    RemoveStaleFiles();
  WriteUninstallEntry();
  CallSetupHook(8, gInstallDir.c_str());
  CallNewSetupHook(HOOKEV_COPYDONE, 0, reinterpret_cast<UINT_PTR>(Frame()), ProgressWindow(), 0, 0);
  if (restart)
    RestartService();
  Complete();
}

bool COPYPASS::StopService() {
  STRING program = ServiceProgram();
  if (!program.NotNull())
    return false;
  int code = RunService(program, "/STOP");
  Logit("SETUP::ActualCopy %s /STOP, exit code=%d\n", program.c_str(), code);
  if (code != 0)
    return false;
  Logit("SETUP::ActualCopy Application Service was stopped\n");
  return true;
}

void COPYPASS::RestartService() {
  STRING program = ServiceProgram();
  if (!program.NotNull())
    return;
  RunService(program, "/START");
  Logit("SETUP::ActualCopy Application Service was restarted\n");
}

bool COPYPASS::ExtractArchives() {
  STRING askOverwrite = ConfigValue("AskOverwrite", "");
  STRING protectedFiles = ConfigValue("ProtectedFiles", "");
  if (!ExtractArchive("setup.fil", askOverwrite, protectedFiles, gInstallDir, args->progress, files, args->cancel))
    return false;
  // custom.fil holds the buyer's own files: they replace whatever is installed.
  if (!OSYS::FileExists("custom.fil"))
    return true;
  return ExtractArchive("custom.fil", "<NULL>", "<NULL>", gInstallDir, nullptr, files, args->cancel);
}

void COPYPASS::CopyToDest() {
  STRING list = ConfigValue("CopyToDest");
  for (int n = 0;; n++) {
    STRING name = list.GetToken(n, "|");
    if (!name.NotNull())
      break;
    if (name.IsEmpty())
      continue;
    // The uninstaller deletes what is listed: a name that leads out of the installation
    // folder is neither copied nor listed.
    if (!IsInsideName(name)) {
      Logit("SETUP::ActualCopy CopyToDest %s leaves the installation folder, not copied\n", name.c_str());
      continue;
    }
    STRING target = gInstallDir || "\\" || name;
    BOOL ok = CopyFileA(name.c_str(), target.c_str(), FALSE);
    Logit("SETUP::ActualCopy CopyToDest %s -> %s, ok=%d, error=%lu\n", name.c_str(), target.c_str(), ok,
          ok ? 0 : GetLastError());
    AppendCopiedFile(files, name.c_str());
  }
}

void COPYPASS::RegisterFileTypes() {
  STRING list = ConfigValue("FileTypes");
  STRING base = CommandBase(gInstallDir);
  for (int n = 0;; n++) {
    STRING entry = list.GetToken(n, "|");
    if (!entry.NotNull())
      break;
    if (entry.IsEmpty())
      continue;
    FILETYPE type;
    if (!ParseFileType(entry, &type)) {
      Logit("SETUP::ActualCopy FileTypes entry '%s' is incomplete\n", entry.c_str());
      continue;
    }
    REGISTRY(HKEY_CLASSES_ROOT, type.Extension.c_str(), nullptr, REGMODE_CREATE).Write("", type.ClassName.c_str());
    REGISTRY(HKEY_CLASSES_ROOT, type.ClassName.c_str(), nullptr, REGMODE_CREATE).Write("", type.Description.c_str());
    REGISTRY(HKEY_CLASSES_ROOT, type.ClassName.c_str(), "DefaultIcon", REGMODE_CREATE)
        .Write("", (base || type.Icon).c_str());
    if (type.HasOpenCommand())
      REGISTRY(HKEY_CLASSES_ROOT, type.ClassName.c_str(), "Shell\\open\\command", REGMODE_CREATE)
          .Write("", (base || type.OpenCommand).c_str());
    if (type.HasEditVerb())
      REGISTRY(HKEY_CLASSES_ROOT, type.ClassName.c_str(), "Shell\\edit\\command", REGMODE_CREATE)
          .Write("", "notepad %1");
    AppendClassPair(classes, type.Extension, type.ClassName);
  }
}

// An update in place: what the installed version listed and this one no longer ships goes,
// so that the folder holds no stale files. Read before the entry is rewritten.
void COPYPASS::RemoveStaleFiles() {
  STRING iniKey = ConfigValue("IniKey");
  if (iniKey.IsEmpty())
    return;
  REGISTRY key(HKEY_LOCAL_MACHINE, kUninstallBase, iniKey.c_str(), REGMODE_READ);
  STRING oldPath = key.Read("UninstallPath");
  // Only files of this very folder: an entry that points elsewhere is not this installation.
  if (!oldPath.NotNull() || _stricmp(CanonicalFolder(oldPath).c_str(), CanonicalFolder(gInstallDir).c_str()) != 0) {
    Logit("SETUP::ActualCopy update: the old entry's folder is not %s, nothing removed\n", gInstallDir.c_str());
    return;
  }
  STRINGARRAY stale = StaleFiles(key.Read("UninstallFiles"), files, key.Read("UninstallProtect"),
                                 ConfigValue("ProtectedFiles", ""));
  for (int i = 0; i < stale.Count(); i++) {
    STRING path = gInstallDir || "\\" || Backslashed(stale.Get(i).c_str());
    BOOL ok = DeleteFileA(path.c_str());
    DWORD error = ok ? 0 : GetLastError();
    if (!ok && error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND && gUnattended.Unattended() &&
        MoveFileExA(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT))
      gRestartNeeded = true;
    Logit("SETUP::ActualCopy update: %s no longer shipped, deleted=%d, error=%lu\n", path.c_str(), ok, error);
    if (ok)
      RemoveEmptyFolders(path, gInstallDir || "\\");
  }
}

void COPYPASS::WriteUninstallEntry() {
  STRING iniKey = ConfigValue("IniKey");
  if (iniKey.IsEmpty()) {
    Logit("SETUP::ActualCopy no IniKey, no uninstall entry\n");
    return;
  }
  STRING appName = ConfigValue("AppName");
  STRING version = ConfigValue("AppVersion");
  // Without a group name the list of installed programs shows the product's own name.
  STRING displayName = gSetupCfg.Exists("StartmenuName") ? ConfigValue("StartmenuName") : appName;
  REGISTRY key(HKEY_LOCAL_MACHINE, kUninstallBase, iniKey.c_str(), REGMODE_CREATE);
  key.Write("DisplayName", displayName.c_str());
  key.Write("DisplayVersion", version.c_str());
  key.Write("DisplayIcon", DisplayIconPath(gInstallDir, ConfigValue("UninstallIcon")).c_str());
  key.Write("Publisher", kPublisher);
  key.Write("URLInfoAbout", kPublisherUrl);
  key.Write("AppName", appName.c_str());
  key.Write("Version", version.c_str());
  key.Write("UninstallString", UninstallCommand(gInstallDir, iniKey).c_str());
  key.Write("UninstallFiles", files.c_str());
  key.Write("UninstallPath", gInstallDir.c_str());
  key.Write("UninstallRootClasses", WithoutTrailingBars(classes).c_str());
  key.Write("UninstallProtect", ConfigValue("ProtectedFiles", "").c_str());
  if (gSetupCfg.Exists("AddToFirewall"))
    key.Write("UninstallFirewall", ConfigValue("AddToFirewall").c_str());
  STRING email = ConfigValue("UninstallEmail");
  if (gSetupCfg.Exists("UninstallEmail") && email.Pos(";") >= 0)
    key.Write("UninstallEmail", email.c_str());
  // What the installed-programs list and deployment tools read besides.
  key.Write("InstallLocation", gInstallDir.c_str());
  key.WriteDword("EstimatedSize", SizeInKiB(InstalledBytes(gInstallDir, files)));
  key.Write("InstallDate", InstallDateValue(OSYS::DateString()).c_str());
  key.WriteDword("NoModify", 1);
  key.WriteDword("NoRepair", 1);
  key.Write("QuietUninstallString", QuietUninstallCommand(gInstallDir, iniKey).c_str());
  if (ConfigValue("HelpUrl").NotEmpty())
    key.Write("HelpLink", ConfigValue("HelpUrl").c_str());
  Logit("SETUP::ActualCopy uninstall entry %s written, ok=%d\n", iniKey.c_str(), key.IsOpen() ? 1 : 0);
}

void COPYPASS::Complete() {
  args->outcome = COPY_DONE;
  // An unattended run's frame has no buttons to offer: its caller goes on when the pass ends.
  if (gUnattended.Unattended()) {
    Logit("SETUP::ActualCopy done\n");
    return;
  }
  bool byItself = ConfigValue("NoCopyComplete", "0").ToInt() != 0;
  HWND next = Button(SETUPDIALOG_NEXT);
  EnableWindow(next, TRUE);
  if (!byItself) {
    SetStatus(IDS_COPY_DONE);
    SendMessageA(next, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    SendMessageA(Frame(), WMU_SETFOCUSID, SETUPDIALOG_NEXT, 0);
  }
  EnableWindow(Button(SETUPDIALOG_CANCEL), TRUE);
  if (byItself)
    PostMessageA(Frame(), WM_COMMAND, MAKEWPARAM(SETUPDIALOG_NEXT, BN_CLICKED), reinterpret_cast<LPARAM>(next));
  Logit("SETUP::ActualCopy done\n");
}

// The files extracted so far stay; the user can go back or cancel, not on.
void COPYPASS::Abort() {
  args->outcome = args->cancel && *args->cancel ? COPY_CANCELLED : COPY_FAILED;
  if (gUnattended.Unattended()) {
    Logit("SETUP::ActualCopy aborted (%s)\n", args->outcome == COPY_CANCELLED ? "cancelled" : "failed");
    return;
  }
  EnableWindow(Button(SETUPDIALOG_BACK), TRUE);
  EnableWindow(Button(SETUPDIALOG_CANCEL), TRUE);
  Logit("SETUP::ActualCopy aborted\n");
}

}  // namespace

bool ExtractArchive(const char* archive, const STRING& askOverwrite, const STRING& protectedFiles,
                    const STRING& folder, PROGRESSBAR* progress, STRING& files,
                    const std::atomic<bool>* cancel) {
  UNZIPPER zip(archive, askOverwrite, protectedFiles);
  unsigned long long total = zip.GetTotalSize();
  ASSERT(total>0, archive);
  ARCHIVEPASS pass(zip, archive, folder, progress, files, cancel);
  return pass.Run();
}

unsigned __stdcall ActualCopy(void* argument) {
  COPYPASS pass(static_cast<COPYARGS*>(argument));
  pass.Run();
  return 0;
}

}  // namespace SETUP
