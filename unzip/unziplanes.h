// UNZIPLANES: writes members of one archive on several threads at once, each lane with a
// host of its own (its own archive handle and caches), while the caller decides, orders and
// records (UNZIPSCHEDULE says which member may start). With one lane there is no thread:
// Start extracts at once on the caller's thread through the UNZIPPER's own host.
//
// Only the thread that made the object calls it. The UNZIPPER and the folder outlive it.
#ifndef ZOLAN_UNZIPLANES_H
#define ZOLAN_UNZIPLANES_H

#include <windows.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/semaphores.h"
#include "unzip/unzipper.h"

class UNZIPLANES {
public:
  // At most this many lanes, whatever the processors.
  static const int kMaxLanes = 4;
  // Processors the process may run on, from 1 to kMaxLanes.
  static int Available();

  // lanes: how many members may be written at once; a lane whose thread cannot be started
  // is left out (at least one remains: the caller's thread).
  UNZIPLANES(UNZIPPER& zip, const char* folder, int lanes);
  // Waits for the members still being written, then ends the threads.
  ~UNZIPLANES();
  UNZIPLANES(const UNZIPLANES&) = delete;
  UNZIPLANES& operator=(const UNZIPLANES&) = delete;

  int Lanes() const { return Threads.empty() ? 1 : static_cast<int>(Threads.size()); }
  // Hands a member that Decide let through to a free lane (fewer than Lanes() in flight).
  void Start(int member, const char* name);
  // Waits until a member is written; its number, and in *ok whether it was extracted.
  // -1 when none is in flight.
  int Wait(bool* ok);

private:
  struct LANE;
  struct RESULT {
    int Member;
    bool Ok;
    LANE* From;
  };
  static unsigned __stdcall LaneThread(void* argument);
  void Deliver(const RESULT& result);

  UNZIPPER& Zip;        // not owned
  std::string Folder;
  std::vector<std::unique_ptr<LANE>> Threads;
  int InFlight = 0;
  // What the lanes have written and the caller not yet taken; Ready is set while it holds any.
  CRITSECT Lock;
  EVENTSEM Ready;
  std::deque<RESULT> Results;
};

#endif
