// WIN32ZIPHOST: the extractor's host over the Win32 file system, the C run-time heap and
// the standard error stream.
//
// A host that serves several runs remembers what they have in common, because under Wine
// every file-system call is dear: an open alone costs more than extracting a small member.
// It keeps the archive it opened last, together with what it read of it, and uses it while
// the file at its path still has the size and times it had when it was opened; and it
// remembers the folders it found or made, so that they are not looked up again. It notes a
// failure that rested on either: a file or folder that could not be made in a remembered
// folder (removed in between), a read of an archive kept from an earlier run. Forget lets go
// of both; UNZIPPER repeats a run after it only when such a failure was noted, so that stale
// knowledge can only cost time, and a member that fails on its own merits runs once.
//
// A host serves one thread at a time: threads that extract at once use one each
// (UNZIPLANES). What one of them remembers cannot mislead it about another's work: a folder
// another thread made is found on the disk, and making one that another thread made at the
// same moment counts as made.
#ifndef ZOLAN_ZIPHOSTWIN32_H
#define ZOLAN_ZIPHOSTWIN32_H

#include <memory>
#include <set>
#include <string>

#include "unzip/ziphost.h"

class WIN32ZIPREADER;

class WIN32ZIPHOST : public ZIPHOST {
public:
  WIN32ZIPHOST();
  ~WIN32ZIPHOST() override;
  WIN32ZIPHOST(const WIN32ZIPHOST&) = delete;
  WIN32ZIPHOST& operator=(const WIN32ZIPHOST&) = delete;

  void* Allocate(size_t n) override;
  void Free(void* block) override;
  void Diagnostic(const char* text) override;
  ZIPPATHKIND Kind(const char* path) override;
  bool ListFolder(const char* folder, void (*each)(void* context, const char* name), void* context) override;
  std::unique_ptr<ZIPREADER> OpenArchive(const char* path) override;
  bool MakeFolder(const char* path) override;
  std::unique_ptr<ZIPWRITER> CreateOutput(const char* path, unsigned attributes) override;
  bool IsFatVolume(const char* path) override;
  int64_t FreeSpace(const char* path) override;

  // Closes the kept archive (when no run reads it any more) and forgets the known folders;
  // true when there was either.
  bool Forget();
  // True when a failure since the last call rested on what earlier runs left (see above);
  // starts afresh.
  bool TakeStaleFailure();

private:
  std::shared_ptr<WIN32ZIPREADER> Kept;
  std::string KeptPath;             // full path of the kept archive
  std::set<std::string> Folders;    // full paths of folders found or made
  bool KeptReused = false;          // the last archive opened was the kept one
  bool StaleFailure = false;

  // Notes a failure to make path when the folder it goes into is a remembered one.
  void NoteFailureIn(const char* path);
};

#endif
