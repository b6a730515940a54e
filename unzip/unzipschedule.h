// UNZIPSCHEDULE: the order in which the members of one archive may be extracted when up to
// a given number of them run at once, so that everything the user and the installed folder
// see is what extracting them one after the other gives.
//
// Each member is started, finished (by whoever extracted it, with its result) and retired
// (by the caller, who then records it or handles its failure), in that order of calls.
// Members start in archive order and are retired in archive order; only the extraction
// itself may overlap. A member does not start
//   - while as many are started and not finished as there are lanes,
//   - while an unretired member names the same file (names equal ignoring case) or a
//     folder on its path, or lies below it: the later one must win, and a file in the way
//     of a folder must fail for the member it failed for,
//   - while a finished member waits to be retired with a failure: its handling comes
//     first, and nothing more is written before it,
//   - when it is marked to run alone (its decision may ask the user, or its name may be
//     written as another one's), until every member before it is retired, so that questions
//     keep their order; and no member after it starts until it is retired,
//   - after Stop.
// Pure logic: no system calls, so that the order can be tested on its own.
#ifndef ZOLAN_UNZIPSCHEDULE_H
#define ZOLAN_UNZIPSCHEDULE_H

#include <string>
#include <vector>

class UNZIPSCHEDULE {
public:
  // names: the members in archive order ("/" or "\" between folders); alone: per member,
  // whether it runs by itself (missing entries: false); lanes: how many may be started and
  // not yet finished at once (at least 1).
  UNZIPSCHEDULE(const std::vector<std::string>& names, const std::vector<bool>& alone, int lanes);

  // The member that may start now; -1 when none may (see above), or none is left.
  int Next() const;
  // Only for the member Next returned.
  void Started(int member);
  // The extraction of a started member has ended; ok: it succeeded.
  void Finished(int member, bool ok);
  // The oldest unretired member when it has finished; -1 when it has not (or none is left).
  int Retirable() const;
  // The result Finished gave the member; false before.
  bool Succeeded(int member) const;
  // Only for the member Retirable returned: it no longer holds its name.
  void Retired(int member);
  // No member starts from now on.
  void Stop();

  int Count() const { return static_cast<int>(Members.size()); }
  // Started and not finished.
  int Running() const { return RunningCount; }
  // Every member retired.
  bool Complete() const { return NextRetire == Count(); }

  // Members that name the same file, or where one's name is a folder on the other's path;
  // case is ignored (ASCII letters), "\" counts as "/", " " and ":" as "_" (the name
  // mapping may write them so), a trailing "/" (a folder member) does not count.
  static bool Overlap(const std::string& first, const std::string& second);
  // Whether Overlap can tell which file the member is written to: false (the member must
  // run alone) for a name the name mapping may write as something else — a byte outside
  // printable ASCII, a character Windows refuses in names, ";", a component ending in "."
  // or " " — or one whose path below a folder of folderLength characters comes near the
  // path limit, where the mapping takes 8.3 forms.
  static bool PlainName(const std::string& name, size_t folderLength);

private:
  enum STATE { WAITING, RUNNING, FAILED, SUCCEEDED, RETIRED };
  struct MEMBER {
    std::string Key;  // the name as Overlap compares it
    bool Alone;
    STATE State;
    bool Ok;  // the result Finished gave
  };
  static std::string Key(const std::string& name);
  static bool KeysOverlap(const std::string& first, const std::string& second);

  std::vector<MEMBER> Members;
  int Lanes;
  int NextStart = 0;
  int NextRetire = 0;
  int RunningCount = 0;
  bool Stopped = false;
};

#endif
