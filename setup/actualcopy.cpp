// The file installation behind the copy page.
#include "setup/actualcopy.h"

#include <windows.h>
#include <commctrl.h>

#include "foundation/zolan.h"
#include "platform/osys.h"
#include "platform/registry.h"
#include "resids.h"
#include "setup/hookabi.h"
#include "setup/setupdriver.h"
#include "setup/setupglobals.h"
#include "setup/uninstallentry.h"
#include "ui/winmisc.h"
#include "unzip/unzipper.h"

namespace SETUP {

namespace {

const char kUninstallBase[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const char kServiceTitle[] = "Zolan Service-Control";
const char kPublisher[] = "Zolan";
const char kPublisherUrl[] = "https://www.zolansoft.com/";
// Shortest time between two moves of the progress bar, in ms.
const DWORD kProgressInterval = 50;

bool AskRetry(const char* member) {
  STRING text = Text(IDS_COPY_RETRY);
  text.Replace("$FILE", member, 1);
  text.Replace("$PROGRAM", ConfigValue("AppName").c_str(), 1);
  return WINZOLAN::YesNoMsgBox(0, Text(IDS_SETUP_TITLE).c_str(), text.c_str()) == 1;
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
  HWND Frame() const { return args->frame->Hwnd(); }
  HWND Button(int id) const { return GetDlgItem(Frame(), id); }
  void SetStatus(int textId) { SetDlgItemTextA(args->page->Hwnd(), IDC_COPY_STATUS, Text(textId).c_str()); }
  UINT_PTR ProgressWindow() const { return reinterpret_cast<UINT_PTR>(args->progress->Hwnd()); }

  bool StopService();
  void RestartService();
  bool ExtractArchives();
  void CopyToDest();
  void RegisterFileTypes();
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
  args->progress->SetPos(100);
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
  if (!ExtractArchive("setup.fil", askOverwrite, protectedFiles, gInstallDir, args->progress, files))
    return false;
  // custom.fil holds the buyer's own files: they replace whatever is installed.
  if (!OSYS::FileExists("custom.fil"))
    return true;
  return ExtractArchive("custom.fil", "<NULL>", "<NULL>", gInstallDir, nullptr, files);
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
  Logit("SETUP::ActualCopy uninstall entry %s written, ok=%d\n", iniKey.c_str(), key.IsOpen() ? 1 : 0);
}

void COPYPASS::Complete() {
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
  EnableWindow(Button(SETUPDIALOG_BACK), TRUE);
  EnableWindow(Button(SETUPDIALOG_CANCEL), TRUE);
  Logit("SETUP::ActualCopy aborted\n");
}

}  // namespace

bool ExtractArchive(const char* archive, const STRING& askOverwrite, const STRING& protectedFiles,
                    const STRING& folder, PROGRESSBAR* progress, STRING& files) {
  UNZIPPER zip(archive, askOverwrite, protectedFiles);
  unsigned long long total = zip.GetTotalSize();
  ASSERT(total>0, archive);
  char member[UNZIPTABLE_NAMESIZE];
  unsigned long long done = zip.GetFirstFile(member);
  int shown = -1;
  DWORD shownAt = 0;
  while (member[0]) {
    while (zip.ExtractFile(member, folder.c_str()) != 1) {
      Logit("SETUP::ActualCopy %s: %s cannot be extracted\n", archive, member);
      if (!AskRetry(member))
        return false;
    }
    // Each position costs a repaint on the page's thread: the bar moves when the percentage
    // changes, at most every kProgressInterval ms (and always to its end), which the eye
    // cannot tell from every member. The position goes as a notification: the copy never
    // waits for the page's thread to take it, and it stays in order with the messages sent
    // later (the final 100), which a posted one would not.
    int percent = ProgressPercent(done, total);
    DWORD now = GetTickCount();
    if (progress && percent != shown && (percent == 100 || shown < 0 || now - shownAt >= kProgressInterval)) {
      SendNotifyMessageA(progress->Hwnd(), PBM_SETPOS, static_cast<WPARAM>(percent), 0);
      shown = percent;
      shownAt = now;
    }
    if (IsDummyMember(member)) {
      STRING path = folder || "\\" || member;
      DeleteFileA(path.c_str());
    } else {
      AppendListEntry(files, member);
    }
    done += zip.GetNextFile(member);
  }
  return true;
}

unsigned __stdcall ActualCopy(void* argument) {
  COPYPASS pass(static_cast<COPYARGS*>(argument));
  pass.Run();
  return 0;
}

}  // namespace SETUP
