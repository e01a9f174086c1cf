#pragma once
#include <atomic>
#include <functional>
#include <thread>

namespace server {

// SIGHUP, the operator's "read your files again": blocked in every thread
// (Block() runs before any thread starts, so they all inherit it) and taken
// by this one thread, which calls back outside of any signal handler.
class HangUpWatcher {
 public:
  static void Block();

  explicit HangUpWatcher(std::function<void()> onHangUp);
  ~HangUpWatcher();  // stops the thread and waits for it
  HangUpWatcher(const HangUpWatcher&) = delete;
  HangUpWatcher& operator=(const HangUpWatcher&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace server
