#include "cli/interruption.h"

#include <csignal>

#include "output/output_file.h"

namespace talvenor {
namespace {

constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<bool> Stop{false};
std::atomic<int> FirstSignal{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the handlers use them");

// Removes the temporaries, then lets the signal do what it does by default
// once this handler returns (the signal stays blocked until then).
void EndBySignal(int Signal) {
  RemoveTemporaryFiles();
  struct sigaction Default {};
  Default.sa_handler = SIG_DFL;
  ::sigaction(Signal, &Default, nullptr);
  ::raise(Signal);
}

void OnStopSignal(int Signal) {
  int None = 0;
  if (!FirstSignal.compare_exchange_strong(None, Signal)) {
    EndBySignal(Signal);
    return;
  }
  Stop.store(true);
}

void Install(int Signal, void (*Handler)(int)) {
  struct sigaction Old {};
  ::sigaction(Signal, nullptr, &Old);
  if (Old.sa_handler == SIG_IGN) return;
  struct sigaction Action {};
  Action.sa_handler = Handler;
  Action.sa_flags = SA_RESTART;
  sigemptyset(&Action.sa_mask);
  for (int Other : StopSignals) sigaddset(&Action.sa_mask, Other);
  sigaddset(&Action.sa_mask, SIGPIPE);
  ::sigaction(Signal, &Action, nullptr);
}

}  // namespace

void InstallInterruptHandlers() {
  // A file grown past the size limit is a write error (EFBIG) like a full disk,
  // reported with the old files kept, not a death with temporaries left behind.
  ::signal(SIGXFSZ, SIG_IGN);
  for (int Signal : StopSignals) Install(Signal, OnStopSignal);
  Install(SIGPIPE, EndBySignal);
}

const std::atomic<bool>& StopRequested() { return Stop; }

int StopSignal() { return FirstSignal.load(); }

}  // namespace talvenor
