/*
 * Takes a blocked SIGHUP in an ordinary thread and runs the given callback there. Block() has to
 * come first, since SIGHUP reaching a thread that has not blocked it ends the process by default.
 */
#include "server/HangUpWatcher.h"

#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <ctime>

namespace server {

namespace {

sigset_t HangUp() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGHUP);
  return set;
}

// How often the thread looks whether it should stop.
constexpr long kPollNanoseconds = 200'000'000;

}  // namespace

void HangUpWatcher::Block() {
  const sigset_t set = HangUp();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

HangUpWatcher::HangUpWatcher(std::function<void()> onHangUp) {
  thread_ = std::thread([this, onHangUp = std::move(onHangUp)] {
    const sigset_t set = HangUp();
    const timespec poll{0, kPollNanoseconds};
    while (!stop_) {
      // Times out after 200 ms without a signal, so that stop_ is read again.
      if (sigtimedwait(&set, nullptr, &poll) == SIGHUP) onHangUp();
    }
  });
}

HangUpWatcher::~HangUpWatcher() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

}  // namespace server
