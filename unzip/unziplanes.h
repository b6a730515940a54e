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
  // Waits for the members handed over, then ends the threads.
  ~UNZIPLANES();
  UNZIPLANES(const UNZIPLANES&) = delete;
  UNZIPLANES& operator=(const UNZIPLANES&) = delete;

  int Lanes() const { return Threads.empty() ? 1 : static_cast<int>(Threads.size()); }
  // How many members may be handed over and not yet taken back by Wait: with threads, one
  // waiting for each lane besides the one it writes, so that a lane that is done goes on at
  // once instead of waiting for the caller's thread to hand it the next.
  int Capacity() const { return Threads.empty() ? 1 : 2 * Lanes(); }
  // Hands over a member that Decide let through (fewer than Capacity() not yet taken back).
  void Start(int member, const char* name);
  // Takes back the members handed over that no lane has begun: Wait returns each as not
  // extracted.
  void Withdraw();
  // Waits until a member handed over is done; its number, and in *ok whether it was
  // extracted. -1 when none is left.
  int Wait(bool* ok);

private:
  struct LANE;
  struct JOB {
    int Member;
    std::string Name;
  };
  struct RESULT {
    int Member;
    bool Ok;
  };
  static unsigned __stdcall LaneThread(void* argument);
  bool Take(JOB* job);
  void Deliver(const RESULT& result);

  UNZIPPER& Zip;  // not owned
  std::string Folder;
  std::vector<std::unique_ptr<LANE>> Threads;
  int InFlight = 0;  // handed over and not yet returned by Wait
  // Shared with the lanes. Queued is set while Jobs holds any or the lanes are to end,
  // Ready while Results holds any.
  CRITSECT Lock;
  EVENTSEM Queued;
  EVENTSEM Ready;
  std::deque<JOB> Jobs;
  std::deque<RESULT> Results;
  bool Quit = false;
};

#endif
