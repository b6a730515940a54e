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
  EVENTSEM Wake;  // set when a member or the end is handed over
  int Member = -1;
  std::string Name;
  bool Busy = false;  // only the owner's thread reads and writes it
  bool Quit = false;
};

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
    Threads.front()->Quit = true;
    Threads.front()->Wake.Set();
    OSYS::WaitThread(Threads.front()->Thread);
    Threads.clear();
  }
  Logit("UNZIPLANES::UNZIPLANES folder=%s, lanes=%d\n", folder, Lanes());
}

UNZIPLANES::~UNZIPLANES() {
  bool ok;
  while (Wait(&ok) >= 0) {
  }
  for (std::unique_ptr<LANE>& lane : Threads) {
    lane->Quit = true;
    lane->Wake.Set();
  }
  for (std::unique_ptr<LANE>& lane : Threads) OSYS::WaitThread(lane->Thread);
}

unsigned __stdcall UNZIPLANES::LaneThread(void* argument) {
  LANE& lane = *static_cast<LANE*>(argument);
  for (;;) {
    lane.Wake.Wait(INFINITE);
    // The owner sets Wake again only after this lane's result has been delivered.
    lane.Wake.Reset();
    if (lane.Quit) return 0;
    bool ok = lane.Owner.Zip.Extract(lane.Host, lane.Name.c_str(), lane.Owner.Folder.c_str()) == 1;
    lane.Owner.Deliver({lane.Member, ok, &lane});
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
  if (Threads.empty()) {
    Deliver({member, Zip.Extract(name, Folder.c_str()) == 1, nullptr});
    return;
  }
  for (std::unique_ptr<LANE>& lane : Threads) {
    if (lane->Busy) continue;
    lane->Busy = true;
    lane->Member = member;
    lane->Name = name;
    lane->Wake.Set();
    return;
  }
  ASSERTTEXT(0, "a free lane", name);
  InFlight--;
}

int UNZIPLANES::Wait(bool* ok) {
  if (InFlight == 0) return -1;
  for (;;) {
    Lock.Enter();
    if (!Results.empty()) {
      RESULT result = Results.front();
      Results.pop_front();
      if (Results.empty()) Ready.Reset();
      Lock.Leave();
      if (result.From) result.From->Busy = false;
      InFlight--;
      *ok = result.Ok;
      return result.Member;
    }
    Lock.Leave();
    Ready.Wait(INFINITE);
  }
}
