// UNZIPPER: lists one package archive into the archive entry table, hands out its member
// names and sizes, and extracts one member at a time, deciding first from the protected-
// files and ask-overwrite lists whether an existing file may be replaced.
//
// The table (gUnzipTable) and the extractor's settings are process-wide and unlocked: one
// UNZIPPER at a time, and while its members are extracted on several threads (Extract),
// nobody lists another archive. An object lives on its caller's stack and is never
// copied. While it lives, its archive stays open: others may read and rewrite the file but
// not delete or rename it.
#ifndef ZOLAN_UNZIPPER_H
#define ZOLAN_UNZIPPER_H

#include "foundation/strings.h"
#include "unzip/ziphostwin32.h"
#include "unzip/ziptable.h"

// The archive entry table that the last listing filled.
extern UNZIPTABLE gUnzipTable;

// The answer to the replace question while no box may be shown (WINZOLAN::BoxesOff): false,
// the existing file stays, unless set. Set by the main thread before any extraction.
void UnzipSetReplaceUnasked(bool replace);

// The extractor (see zipextract.h) over the Win32 file system, filling gUnzipTable.
int unzip_main(int argc, const char* const* argv);

class UNZIPPER {
public:
  // Lists the archive; the listing must succeed (assertion "error==FALSE").
  // Both lists: entries separated by "|", fields by ";". Protected-files field 1 is a
  // member name, or a pattern when it holds "*" or "?"; ask-overwrite field 1 is a member
  // name and field 2 an optional name to show in the question.
  UNZIPPER(const STRING& archive, const STRING& askOverwrite, const STRING& protectedFiles);
  ~UNZIPPER();
  UNZIPPER(const UNZIPPER&) = delete;
  UNZIPPER& operator=(const UNZIPPER&) = delete;

  unsigned long GetTotalSize() const;
  // Copies the first member name into name (at least UNZIPTABLE_NAMESIZE bytes) and
  // returns its size; GetNextFile goes on from there. An empty name ends the list.
  unsigned long GetFirstFile(char* name);
  unsigned long GetNextFile(char* name);
  // 1 when the member was extracted below folder, or left alone by decision; 0 when the
  // extraction failed. Decide, then Extract through the object's own host.
  int ExtractFile(const char* member, const char* folder);

  // What becomes of a member before anything is written: refused (a device name: a
  // failure), left alone (a protected file, or the user declined to replace it) or to be
  // extracted. Makes the folder when it is missing; may ask the replace question.
  enum DECISION { REFUSED, LEFT_ALONE, EXTRACT };
  DECISION Decide(const char* member, const char* folder);
  // True when Decide may ask about the member (it is on the ask-overwrite list).
  bool MayAsk(const char* member) const;
  // Writes the member below folder through host; 1 when extracted, 0 when it failed. Asks
  // nothing and only reads the object and the entry table, so that several threads may
  // extract at once, each through a host of its own.
  int Extract(WIN32ZIPHOST& host, const char* member, const char* folder) const;
  // The same through the object's own host, on the thread that made it.
  int Extract(const char* member, const char* folder) { return Extract(Host, member, folder); }

private:
  unsigned long CopySlot(char* name);
  int Run(WIN32ZIPHOST& host, const char* member, const char* folder) const;
  bool Protected(const char* member, const STRING& target) const;
  bool Declined(const char* member, const STRING& target) const;

  // Serves every run of this object, so the archive is opened and its directory read from
  // the disk once, and each folder looked up once, not once per member (see ziphostwin32.h).
  WIN32ZIPHOST Host;
  STRING ArchivePath;
  STRING AskOverwrite;
  STRING ProtectedFiles;
  int Cursor = 0;
};

#endif
