/*
 * Keeps track of live task frames and of tasks waiting on game time. A timed co_await stores its
 * handle through TaskTimers::At, and RunDue resumes it once both its time and its frame have come.
 * DestroyAll ends the remaining frames and then drops the timers, whose handles would otherwise
 * dangle.
 */
#include "engine/core/Task.h"

#include <vector>

#include "engine/core/StaticReset.h"
#include "engine/core/World.h"

namespace engine {

std::unordered_set<void*>& TaskFrames::Set() {
  static std::unordered_set<void*> frames;
  return frames;
}

void TaskFrames::DestroyAll() {
  // Destroying a frame releases its locals, which may hold other frames' states;
  // take them one at a time from a snapshot.
  std::vector<void*> frames(Set().begin(), Set().end());
  for (void* f : frames) {
    // A promise's destructor removes its own address, so the set tells whether this frame still
    // exists.
    if (Set().count(f)) std::coroutine_handle<>::from_address(f).destroy();
  }
  Set().clear();
  TaskTimers::Clear();
}

namespace {
struct Timer {
  double at;
  unsigned long long notBefore;
  std::coroutine_handle<> handle;
};
std::vector<Timer>& Timers() {
  static std::vector<Timer> timers;
  return timers;
}
StaticReset reset([] { Timers().clear(); });
}  // namespace

void TaskTimers::At(double time, unsigned long long notBeforeFrame, std::coroutine_handle<> h) {
  Timers().push_back({time, notBeforeFrame, h});
}

void TaskTimers::RunDue() {
  World* w = World::current();
  if (!w) return;
  std::vector<std::coroutine_handle<>> due;
  auto& timers = Timers();
  for (auto it = timers.begin(); it != timers.end();) {
    if (w->frameCount() >= it->notBefore && w->time() + 1e-7 >= it->at) {
      due.push_back(it->handle);
      it = timers.erase(it);
    } else {
      ++it;
    }
  }
  // Resumed only after the scan, as a task may add a new timer and invalidate the iterators.
  for (auto h : due) h.resume();
}

void TaskTimers::Clear() { Timers().clear(); }

void detail::TimedAwaiter::await_suspend(std::coroutine_handle<> h) const {
  World* w = World::current();
  double now = w ? w->time() : 0;
  unsigned long long frame = w ? w->frameCount() : 0;
  // The frame bound makes even a wait of zero seconds last until the next frame.
  TaskTimers::At(nextFrame ? now : now + seconds, frame + 1, h);
}

}  // namespace engine
