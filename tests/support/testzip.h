// testzip: writes small ZIP archives (stored or deflated members) for tests that need a
// distribution folder, so that each test makes exactly the archive it talks about.
#ifndef ZOLAN_TESTS_TESTZIP_H
#define ZOLAN_TESTS_TESTZIP_H

#include <string>
#include <vector>

struct TESTZIPMEMBER {
  std::string name;  // as stored: folders separated by "/"
  std::string data;
  bool deflate = true;
  // MS-DOS date and time of the member; the default is 2021-06-15 13:45:30.
  unsigned short dosDate = ((2021 - 1980) << 9) | (6 << 5) | 15;
  unsigned short dosTime = (13 << 11) | (45 << 5) | (30 / 2);
};

// Writes the archive; true when every byte was written.
bool WriteTestZip(const std::string& path, const std::vector<TESTZIPMEMBER>& members);

#endif
