#pragma once
// Routines: C++20 coroutines that wait across frames, started on a component
// with StartCoroutine. A routine runs synchronously up to its first wait; it
// is stopped when its owner is deactivated or destroyed.
//
//   engine::Routine Blink() {
//     co_await engine::WaitForSeconds(0.5f);
//     co_await engine::NextFrame();
//     co_await engine::WaitUntil([&] { return ready; });
//     co_await OtherRoutine();          // runs it and waits for its end
//   }
#include <coroutine>
#include <functional>
#include <utility>
#include <memory>
#include <vector>

namespace engine {

class MonoBehaviour;
class Object;
class RoutineScheduler;
struct RoutineState;

// Wait for a span of game time: resumes in the first routine stage at which
// at least `seconds` of game time have passed (never in the same frame).
struct WaitForSeconds {
  explicit WaitForSeconds(double s) : seconds(s) {}
  double seconds;
};
// Resume in the next frame's routine stage.
struct NextFrame {};
// Resume in the first routine stage (from the next frame on) at which the
// condition holds.
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
};
// Resume while the condition holds no longer.
struct WaitWhile {
  explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
};
// Resume at the end of this frame, after drawing.
struct WaitForEndOfFrame {};
// Resume after the next fixed-update step.
struct WaitForFixedUpdate {};

class Routine;

// The handle StartCoroutine gives back: to stop the routine or to wait for it.
class Coroutine {
 public:
  Coroutine() = default;
  explicit Coroutine(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
  bool isDone() const;
  explicit operator bool() const { return state_ != nullptr; }
  const std::shared_ptr<RoutineState>& state() const { return state_; }

 private:
  std::shared_ptr<RoutineState> state_;
};

enum class WaitKind { None, Seconds, NextFrame, Until, While, EndOfFrame, FixedUpdate, Routine };

struct RoutinePromise;

struct RoutineState {
  std::coroutine_handle<RoutinePromise> handle;
  MonoBehaviour* ownerRaw = nullptr;
  std::shared_ptr<Object*> ownerAlive;  // owner's handle (reads null once destroyed)
  WaitKind wait = WaitKind::None;
  double resumeAt = 0;
  unsigned long long waitFrame = 0;
  std::function<bool()> predicate;
  std::shared_ptr<RoutineState> awaiting;  // routine this one waits for
  std::shared_ptr<RoutineState> child;     // nested routine started by co_await Routine
  bool done = false;
  bool running = false;
  bool stopRequested = false;
  ~RoutineState();
};

struct RoutinePromise {
  RoutineState* state = nullptr;

  Routine get_return_object();
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception();

  struct Awaiter {
    bool ready;
    bool await_ready() const noexcept { return ready; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept {}
  };
  Awaiter await_transform(WaitForSeconds w);
  Awaiter await_transform(NextFrame);
  Awaiter await_transform(WaitUntil w);
  Awaiter await_transform(WaitWhile w);
  Awaiter await_transform(WaitForEndOfFrame);
  Awaiter await_transform(WaitForFixedUpdate);
  Awaiter await_transform(Routine&& r);
  Awaiter await_transform(Coroutine c);
  // Anything with isDone() (a Task, a web request handle) is waited for by polling.
  template <class T>
    requires requires(const T& t) { { t.isDone() } -> std::convertible_to<bool>; }
  Awaiter await_transform(const T& awaitable) {
    auto copy = awaitable;
    return await_transform(WaitUntil([copy] { return copy.isDone(); }));
  }
};

// The value a routine function returns. Move-only; hand it to StartCoroutine.
class Routine {
 public:
  using promise_type = RoutinePromise;
  Routine() = default;
  explicit Routine(std::coroutine_handle<RoutinePromise> h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  std::coroutine_handle<RoutinePromise> release() { return std::exchange(handle_, {}); }

 private:
  std::coroutine_handle<RoutinePromise> handle_;
};

// Runs the routines of one world. Owned by the World.
class RoutineScheduler {
 public:
  ~RoutineScheduler();
  Coroutine Start(MonoBehaviour* owner, Routine routine);
  void Stop(const Coroutine& c);
  void StopAll(MonoBehaviour* owner);
  // Stage runners, called by the World.
  void RunDue();         // next-frame, timed, until/while and routine waits
  void RunEndOfFrame();
  void RunFixedUpdate();
  void StopEverything();
  size_t Count() const { return routines_.size(); }

  static RoutineScheduler* Current();

 private:
  friend struct RoutinePromise;
  void Resume(const std::shared_ptr<RoutineState>& s);
  void Kill(const std::shared_ptr<RoutineState>& s);
  void Finish(const std::shared_ptr<RoutineState>& s);
  bool OwnerGone(const RoutineState& s) const;
  void RunKind(WaitKind kind);
  std::shared_ptr<RoutineState> Launch(MonoBehaviour* owner, std::coroutine_handle<RoutinePromise> h);

  std::vector<std::shared_ptr<RoutineState>> routines_;
};

}  // namespace engine
