// Runs the uninstaller as the uninstall entry does and walks its wizard as a user would.
//
// The first run hands over to a copy of itself in TEMP and ends, so a run is followed as a
// job: every process it starts belongs to the job, and the run is over when the job is empty.
// The driver answers the boxes and pages of the job's processes only.
#ifndef ZOLAN_TESTS_UNINSTALLDRIVER_H
#define ZOLAN_TESTS_UNINSTALLDRIVER_H

#include <windows.h>

#include <string>
#include <vector>

// A program and every process it starts, ended together when the JOB goes.
class JOB {
public:
  JOB();
  ~JOB();
  JOB(const JOB&) = delete;
  JOB& operator=(const JOB&) = delete;
  // dropVariable ("TEMP="): the program starts with the test's environment without it.
  bool Start(const std::string& commandLine, const char* folder, const char* dropVariable = nullptr);
  std::vector<DWORD> ProcessIds() const;
  // True when every process of the job has ended in time.
  bool WaitEnd(DWORD timeoutMs);

private:
  HANDLE hJob;
};

// What the user does in the uninstall wizard.
struct PLAN {
  int choice = 221;          // the radio button on the choice page (221 files only, 222 everything)
  std::string comment;       // typed on the feedback page
  bool send = false;         // presses Send there and sends the mail from the send dialog
  bool cancel = false;       // leaves the feedback page with Cancel instead of Next
  // The first box whose text contains one of these gets No (each entry once), the rest their
  // Yes or OK.
  std::vector<std::string> answerNo;
};

// What the user saw: one line per box ("box caption|text") and per page ("page title"), in
// order, then the last page after the removal.
struct SEEN {
  std::string log;
  std::string caption;        // the wizard's caption
  std::string doneTitle;      // header title once the removal is done
  std::string status;         // the page's text (201), when visible
  std::string everything;     // the text shown after removing everything (202), when visible
  std::string note;           // the note below the progress bar
  int progress = -1;          // the progress bar's last position
  std::string mailTo, mailFrom, mailSubject, mailText;  // the send dialog's fields
  bool ended = false;         // the job ended in time
};

SEEN DriveUninstall(JOB& job, const PLAN& plan, DWORD timeoutMs = 120000);

// "name=data" lines of every value of a key, sorted by name; "(no key)" when it is absent.
std::string KeyValues(HKEY root, const std::string& path);
bool KeyExists(HKEY root, const std::string& path);
void DeleteTree(HKEY root, const std::string& path);

// The files PendingFileRenameOperations deletes at the next restart (paths without "\??\").
std::vector<std::string> PendingDeletions();
// Puts PendingFileRenameOperations back as it was when the object was made.
class PENDINGSAVED {
public:
  PENDINGSAVED();
  ~PENDINGSAVED();
  PENDINGSAVED(const PENDINGSAVED&) = delete;
  PENDINGSAVED& operator=(const PENDINGSAVED&) = delete;

private:
  bool present = false;
  std::string bytes;
};

// What a folder holds, relative, sorted: files by name, folders with a trailing "/";
// "(no folder)" when it is absent.
std::string Listing(const std::string& folder);

// Wine's simulated restart: carries out the deletions scheduled for the next restart.
bool RestartWine();

std::string SpecialFolder(int csidl);
std::string TempFolder();

#endif
