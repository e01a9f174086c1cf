#pragma once
// engine::Task<T>: an asynchronous task (a coroutine) whose continuation
// resumes on the main loop. A Task starts at once and runs to its first
// co_await; whoever awaits it resumes in a later routine stage, never inside
// the code that completed it. Its starter may be gone by then (a scene load
// destroyed it): continuations reach components through Refs or class-wide
// Instances and check them first.
//
//   engine::Task<int> FetchXp();
//   engine::Task<> Score() { int xp = co_await FetchXp(); ... }
//
// Inside a Task, co_await WaitForSeconds(s) and NextFrame() wait on game time.
// TaskCompletionSource<T> turns a callback into a Task.
#include <coroutine>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainLoop.h"
#include "engine/core/Routine.h"

namespace engine {

struct Unit {};

// Suspended task frames of the current world, destroyed with it.
class TaskFrames {
 public:
  static void Add(std::coroutine_handle<> h) { Set().insert(h.address()); }
  static void Remove(std::coroutine_handle<> h) { Set().erase(h.address()); }
  static void DestroyAll();
  static size_t Count() { return Set().size(); }

 private:
  static std::unordered_set<void*>& Set();
};

// Game-time waits for tasks; run by the world's routine stage.
class TaskTimers {
 public:
  static void At(double time, unsigned long long notBeforeFrame, std::coroutine_handle<> h);
  static void RunDue();
  static void Clear();
};

namespace detail {
template <class V>
struct TaskState {
  bool done = false;
  std::optional<V> value;
  std::vector<std::coroutine_handle<>> continuations;

  void Complete() {
    done = true;
    auto conts = std::move(continuations);
    continuations.clear();
    for (auto c : conts) MainLoop::Post([c] { c.resume(); });
  }
};

struct TimedAwaiter {
  double seconds;
  bool nextFrame;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};
}  // namespace detail

template <class T = void>
class Task {
 public:
  using Value = std::conditional_t<std::is_void_v<T>, Unit, T>;
  using State = detail::TaskState<Value>;

  struct PromiseBase {
    std::shared_ptr<State> state = std::make_shared<State>();
    Task get_return_object() {
      return Task(state);
    }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void unhandled_exception() {
      Log::Error("A task stopped on an error");
      if (!state->done) {
        state->value = Value{};
        state->Complete();
      }
    }
    detail::TimedAwaiter await_transform(WaitForSeconds w) { return {w.seconds, false}; }
    detail::TimedAwaiter await_transform(NextFrame) { return {0, true}; }
    template <class A>
    A&& await_transform(A&& a) {
      return std::forward<A>(a);
    }
  };
  struct VoidPromise : PromiseBase {
    void return_void() {
      this->state->value = Unit{};
      this->state->Complete();
    }
  };
  struct ValuePromise : PromiseBase {
    template <class U>
    void return_value(U&& v) {
      this->state->value = Value(std::forward<U>(v));
      this->state->Complete();
    }
  };
  struct promise_type : std::conditional_t<std::is_void_v<T>, VoidPromise, ValuePromise> {
    promise_type() { TaskFrames::Add(std::coroutine_handle<promise_type>::from_promise(*this)); }
    ~promise_type() { TaskFrames::Remove(std::coroutine_handle<promise_type>::from_promise(*this)); }
  };

  Task() = default;
  explicit Task(std::shared_ptr<State> s) : state_(std::move(s)) {}

  bool isDone() const { return state_ && state_->done; }
  // The result once done.
  const Value& result() const { return *state_->value; }

  bool await_ready() const noexcept { return !state_ || state_->done; }
  void await_suspend(std::coroutine_handle<> h) const { state_->continuations.push_back(h); }
  T await_resume() const {
    if constexpr (!std::is_void_v<T>) return state_ && state_->value ? *state_->value : T{};
  }

 private:
  std::shared_ptr<State> state_;
};

// Completes a Task from a callback.
template <class T = void>
class TaskCompletionSource {
 public:
  using TaskType = Task<T>;
  TaskCompletionSource() : state_(std::make_shared<typename TaskType::State>()) {}
  TaskType task() const { return TaskType(state_); }
  bool isDone() const { return state_->done; }
  // Only the first result counts.
  template <class U = typename TaskType::Value>
  bool SetResult(U&& v = {}) {
    if (state_->done) return false;
    state_->value = typename TaskType::Value(std::forward<U>(v));
    state_->Complete();
    return true;
  }

 private:
  std::shared_ptr<typename TaskType::State> state_;
};

}  // namespace engine
