/*
 * Runs member extractions on lane threads. Start queues a job under Lock and sets Queued; a lane
 * Takes it, extracts through its own host and Delivers a result that sets Ready; Wait pops results
 * for the caller. Jobs, Results and Quit are touched only under Lock. With no threads, Start
 * extracts at once and delivers the result directly, so Wait behaves the same either way.
 */
#include "unzip/unziplanes.h"

#include "foundation/zolan.h"
#include "platform/osys.h"

namespace {

// The extractor's path buffers, its diagnostics and the log line live on the stack; zlib's
// state and the windows come from the host. The copy thread runs the same with 32 KiB;
// a lane gets room to spare.
const unsigned kLaneStack = 256 * 1024;

}  // namespace

struct UNZIPLANES::LANE {
  explicit LANE(UNZIPLANES& owner) : Owner(owner) {}
  UNZIPLANES& Owner;  // not owned
  WIN32ZIPHOST Host;
  HANDLE Thread = nullptr;
};

// Counts the affinity mask's set bits, clearing the lowest one each pass: mask 0b1011 gives 3. A
// failed query leaves 0, which is raised to 1, and more than kMaxLanes is capped.
int UNZIPLANES::Available() {
  DWORD_PTR process = 0, system = 0;
  int count = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system))
    for (; process; process &= process - 1) count++;
  if (count < 1) count = 1;
  return count > kMaxLanes ? kMaxLanes : count;
}

UNZIPLANES::UNZIPLANES(UNZIPPER& zip, const char* folder, int lanes) : Zip(zip), Folder(folder) {
  for (int i = 0; lanes > 1 && i < lanes && i < kMaxLanes; i++) {
    std::unique_ptr<LANE> lane(new LANE(*this));
    lane->Thread = OSYS::CreateThread(LaneThread, lane.get(), kLaneStack);
    if (!lane->Thread) {
      Logit("UNZIPLANES::UNZIPLANES lane %d cannot be started, error=%lu\n", i, GetLastError());
      continue;
    }
    Threads.push_back(std::move(lane));
  }
  // A single lane is the caller's own thread.
  if (Threads.size() == 1) {
    // The lone thread is told to quit and is joined. Quit and Queued are then cleared, so later
    // Starts take the threadless path from a fresh state.
    Lock.Enter();
    Quit = true;
    Queued.Set();
    Lock.Leave();
    OSYS::WaitThread(Threads.front()->Thread);
    Threads.clear();
    Quit = false;
    Queued.Reset();
  }
  Logit("UNZIPLANES::UNZIPLANES folder=%s, lanes=%d\n", folder, Lanes());
}

UNZIPLANES::~UNZIPLANES() {
  bool ok;
  // Every member handed over is taken back first, so no lane is mid-extraction when Quit is set.
  while (Wait(&ok) >= 0) {
  }
  Lock.Enter();
  Quit = true;
  Queued.Set();
  Lock.Leave();
  for (std::unique_ptr<LANE>& lane : Threads) OSYS::WaitThread(lane->Thread);
}

unsigned __stdcall UNZIPLANES::LaneThread(void* argument) {
  LANE& lane = *static_cast<LANE*>(argument);
  UNZIPLANES& owner = lane.Owner;
  JOB job;
  while (owner.Take(&job)) {
    bool ok = owner.Zip.Extract(lane.Host, job.Name.c_str(), owner.Folder.c_str()) == 1;
    owner.Deliver({job.Member, ok});
  }
  return 0;
}

// A lane's next member, waiting for one; false when the lanes are to end.
bool UNZIPLANES::Take(JOB* job) {
  for (;;) {
    Lock.Enter();
    if (!Jobs.empty()) {
      *job = std::move(Jobs.front());
      Jobs.pop_front();
      // Queued stays set while jobs remain or Quit holds, so waiting lanes keep waking; only
      // taking the last job resets it.
      if (Jobs.empty() && !Quit) Queued.Reset();
      Lock.Leave();
      return true;
    }
    // Quit is read under Lock, so a lane never sleeps after it was set; queued jobs are still
    // taken before the lane ends.
    bool quit = Quit;
    Lock.Leave();
    if (quit) return false;
    Queued.Wait(INFINITE);
  }
}

void UNZIPLANES::Deliver(const RESULT& result) {
  Lock.Enter();
  Results.push_back(result);
  Ready.Set();
  Lock.Leave();
}

void UNZIPLANES::Start(int member, const char* name) {
  InFlight++;
  // Threadless: extracts here through the UNZIPPER's own host and queues the result for Wait like
  // a lane's.
  if (Threads.empty()) {
    Deliver({member, Zip.Extract(name, Folder.c_str()) == 1});
    return;
  }
  Lock.Enter();
  Jobs.push_back({member, name});
  Queued.Set();
  Lock.Leave();
}

void UNZIPLANES::Withdraw() {
  Lock.Enter();
  // Each job not begun becomes a failed result, so InFlight still matches what Wait will return.
  for (const JOB& job : Jobs) {
    Logit("UNZIPLANES::Withdraw member=%s, not begun\n", job.Name.c_str());
    Results.push_back({job.Member, false});
    Ready.Set();
  }
  Jobs.clear();
  if (!Quit) Queued.Reset();
  Lock.Leave();
}

int UNZIPLANES::Wait(bool* ok) {
  // Results come back in the order lanes delivered them, not the order of Start.
  if (InFlight == 0) return -1;
  for (;;) {
    Lock.Enter();
    if (!Results.empty()) {
      RESULT result = Results.front();
      Results.pop_front();
      if (Results.empty()) Ready.Reset();
      Lock.Leave();
      InFlight--;
      *ok = result.Ok;
      return result.Member;
    }
    Lock.Leave();
    Ready.Wait(INFINITE);
  }
}
