/*
 * Moves each member from WAITING to RUNNING, then FAILED or SUCCEEDED, then RETIRED, using two
 * cursors: NextStart, the next member to start, and NextRetire, the oldest one not retired. Next
 * checks the members between the cursors for overlaps, failures and alone marks. Started, Finished
 * and Retired advance the cursors and the running count in that order, and each asserts on a call
 * out of order.
 */
#include "unzip/unzipschedule.h"

#include <cstring>

#include "foundation/zolan.h"

UNZIPSCHEDULE::UNZIPSCHEDULE(const std::vector<std::string>& names, const std::vector<bool>& alone, int lanes)
    : Lanes(lanes < 1 ? 1 : lanes) {
  Members.reserve(names.size());
  for (size_t i = 0; i < names.size(); i++)
    Members.push_back({Key(names[i]), i < alone.size() && alone[i], WAITING, false});
}

// Trace: "Bin\My File.TXT/" becomes "bin/my_file.txt"; only ASCII letters are lowered.
std::string UNZIPSCHEDULE::Key(const std::string& name) {
  std::string key(name);
  for (char& c : key) {
    if (c == '\\') c = '/';
    else if (c == ' ' || c == ':') c = '_';
    else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  while (!key.empty() && key.back() == '/') key.pop_back();
  return key;
}

bool UNZIPSCHEDULE::KeysOverlap(const std::string& first, const std::string& second) {
  const std::string& shorter = first.size() <= second.size() ? first : second;
  const std::string& longer = first.size() <= second.size() ? second : first;
  // Keys overlap when they are equal or when the shorter one ends at a "/" of the longer: "a/b"
  // and "a/b/c" overlap, "a/b" and "a/bc" do not.
  if (longer.compare(0, shorter.size(), shorter) != 0) return false;
  return longer.size() == shorter.size() || longer[shorter.size()] == '/';
}

bool UNZIPSCHEDULE::Overlap(const std::string& first, const std::string& second) {
  return KeysOverlap(Key(first), Key(second));
}

bool UNZIPSCHEDULE::PlainName(const std::string& name, size_t folderLength) {
  // MAX_PATH less the 8.3 form's 12 characters and its separator.
  const size_t kPlainPath = 260 - 14;
  // With a 200-character folder, names of up to 45 characters pass: 200 + 1 + 45 = 246.
  if (folderLength + 1 + name.size() > kPlainPath) return false;
  // previous starts as "/", so a leading separator passes; a component ending in "." or " " is
  // caught at the next separator or at the end.
  char previous = '/';
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    bool separator = c == '/' || c == '\\';
    if (u < 0x20 || u > 0x7E || strchr("[]*?<>|\";", c)) return false;
    if (separator && (previous == '.' || previous == ' ')) return false;
    previous = separator ? '/' : c;
  }
  return previous != '.' && previous != ' ';
}

int UNZIPSCHEDULE::Next() const {
  // Only the head of the queue is considered, so one blocked member holds back every later one.
  if (Stopped || NextStart >= Count() || RunningCount >= Lanes) return -1;
  const MEMBER& next = Members[NextStart];
  if (next.Alone && NextRetire < NextStart) return -1;
  // Checking Alone across the window keeps members after an alone one from starting until it is
  // retired; a failed member blocks starts until it is retired.
  for (int i = NextRetire; i < NextStart; i++) {
    if (Members[i].State == FAILED || Members[i].Alone) return -1;
    if (KeysOverlap(Members[i].Key, next.Key)) return -1;
  }
  return NextStart;
}

void UNZIPSCHEDULE::Started(int member) {
  // Any other member asserts and leaves the state unchanged; Finished and Retired treat a wrong
  // member the same way.
  bool valid = member == Next();
  ASSERT(valid, "UNZIPSCHEDULE::Started");
  if (!valid) return;
  Members[member].State = RUNNING;
  NextStart++;
  RunningCount++;
}

void UNZIPSCHEDULE::Finished(int member, bool ok) {
  bool valid = member >= 0 && member < Count() && Members[member].State == RUNNING;
  ASSERT(valid, "UNZIPSCHEDULE::Finished");
  if (!valid) return;
  Members[member].State = ok ? SUCCEEDED : FAILED;
  Members[member].Ok = ok;
  RunningCount--;
}

int UNZIPSCHEDULE::Retirable() const {
  // Only the oldest unretired member, and only once Finished gave it a result, so retirement keeps
  // archive order.
  if (NextRetire >= NextStart) return -1;
  STATE state = Members[NextRetire].State;
  return state == SUCCEEDED || state == FAILED ? NextRetire : -1;
}

bool UNZIPSCHEDULE::Succeeded(int member) const { return member >= 0 && member < Count() && Members[member].Ok; }

void UNZIPSCHEDULE::Retired(int member) {
  bool valid = member == Retirable();
  ASSERT(valid, "UNZIPSCHEDULE::Retired");
  if (!valid) return;
  Members[member].State = RETIRED;
  NextRetire++;
}

void UNZIPSCHEDULE::Stop() { Stopped = true; }
