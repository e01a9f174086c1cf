/*
 * Runs coroutines step by step across frames. Launch resumes a new routine at once; a co_await
 * that has to wait records its condition in RoutineState, and the stage runners later pick the due
 * routines through RunKind and Resume. After each step Resume hands an ended routine to Finish,
 * which wakes its waiters, or one with a pending stop to Kill. The scheduler's list and the
 * Coroutine handles share the states, and each state owns its coroutine frame.
 */
#include "engine/core/Routine.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// Needs a current World: the pointer is dereferenced unchecked.
World& W() { return *World::current(); }
// Slack for rounding in summed frame times: a wait until 2.5 is due at 2.49999995 instead of one
// frame later.
constexpr double kTimeEpsilon = 1e-7;
}  // namespace

// An empty handle counts as done, so awaiting a coroutine that could not start goes straight on.
bool Coroutine::isDone() const { return !state_ || state_->done; }

RoutineState::~RoutineState() {
  // Finish and Kill null the handle after destroying the frame, so it is not destroyed twice.
  if (handle) handle.destroy();
}

Routine RoutinePromise::get_return_object() {
  return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this));
}

// Rethrows to reach the message. The coroutine then goes to its final suspend, so Resume treats it
// as a normal end and its waiters go on.
void RoutinePromise::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("A routine stopped on an error: ") + e.what());
  } catch (...) {
    Log::Error("A routine stopped on an error");
  }
}

RoutinePromise::Awaiter RoutinePromise::await_transform(WaitForSeconds w) {
  state->wait = WaitKind::Seconds;
  state->resumeAt = W().time() + w.seconds;
  state->waitFrame = W().frameCount();
  return {false};
}

RoutinePromise::Awaiter RoutinePromise::await_transform(NextFrame) {
  state->wait = WaitKind::NextFrame;
  state->waitFrame = W().frameCount();
  return {false};
}

RoutinePromise::Awaiter RoutinePromise::await_transform(WaitUntil w) {
  state->wait = WaitKind::Until;
  state->predicate = std::move(w.predicate);
  state->waitFrame = W().frameCount();
  return {false};
}

RoutinePromise::Awaiter RoutinePromise::await_transform(WaitWhile w) {
  state->wait = WaitKind::While;
  state->predicate = std::move(w.predicate);
  state->waitFrame = W().frameCount();
  return {false};
}

RoutinePromise::Awaiter RoutinePromise::await_transform(WaitForEndOfFrame) {
  state->wait = WaitKind::EndOfFrame;
  state->waitFrame = W().frameCount();
  return {false};
}

RoutinePromise::Awaiter RoutinePromise::await_transform(WaitForFixedUpdate) {
  state->wait = WaitKind::FixedUpdate;
  state->waitFrame = W().frameCount();
  return {false};
}

// Runs the child up to its first wait before the parent suspends. A child that ends in that first
// step lets the parent continue without suspending; otherwise the parent keeps it in child, so
// that killing the parent kills it too.
RoutinePromise::Awaiter RoutinePromise::await_transform(Routine&& r) {
  auto h = r.release();
  if (!h) return {true};
  auto& sched = W().routines();
  auto child = sched.Launch(state->ownerRaw, h);
  if (child->done) return {true};
  state->child = child;
  state->awaiting = child;
  state->wait = WaitKind::Routine;
  return {false};
}

RoutinePromise::Awaiter RoutinePromise::await_transform(Coroutine c) {
  if (c.isDone()) return {true};
  // Only awaiting is set, not child: stopping the waiter leaves this independently started routine
  // running.
  state->awaiting = c.state();
  state->wait = WaitKind::Routine;
  return {false};
}

// ---- scheduler ------------------------------------------------------------

RoutineScheduler* RoutineScheduler::Current() { return World::current() ? &World::current()->routines() : nullptr; }

RoutineScheduler::~RoutineScheduler() { StopEverything(); }

Coroutine RoutineScheduler::Start(MonoBehaviour* owner, Routine routine) {
  auto h = routine.release();
  if (!h) return {};
  return Coroutine(Launch(owner, h));
}

std::shared_ptr<RoutineState> RoutineScheduler::Launch(MonoBehaviour* owner, std::coroutine_handle<RoutinePromise> h) {
  auto s = std::make_shared<RoutineState>();
  s->handle = h;
  h.promise().state = s.get();
  s->ownerRaw = owner;
  s->ownerAlive = static_cast<Object*>(owner)->handle();
  // Listed before the first step, because that step may already end the routine or start others.
  routines_.push_back(s);
  Resume(s);
  return s;
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& s) {
  // Cleared before resuming, since the body sets its next wait during resume().
  s->wait = WaitKind::None;
  s->predicate = nullptr;
  s->running = true;
  s->handle.resume();
  s->running = false;
  if (s->handle.done()) Finish(s);
  else if (s->stopRequested) Kill(s);
}

void RoutineScheduler::Finish(const std::shared_ptr<RoutineState>& s) {
  s->done = true;
  s->child.reset();
  if (s->handle) {
    s->handle.destroy();
    s->handle = {};
  }
  // May release the list's last reference, so callers pass s from a local, a snapshot or a handle,
  // not from routines_ itself.
  std::erase(routines_, s);
  // Whoever waits for this routine goes on at once.
  auto snapshot = routines_;
  // Works on a copy because resuming a waiter can start, finish or kill routines and so change
  // routines_.
  for (auto& r : snapshot) {
    if (r->wait == WaitKind::Routine && r->awaiting == s && !r->done && !r->running) {
      r->awaiting.reset();
      r->child.reset();
      if (OwnerGone(*r)) Kill(r);
      else Resume(r);
    }
  }
}

void RoutineScheduler::Kill(const std::shared_ptr<RoutineState>& s) {
  if (s->done) return;
  // A frame can't be destroyed while its body executes, as when a routine stops itself; Resume
  // completes the kill once the body suspends.
  if (s->running) {
    s->stopRequested = true;
    return;
  }
  if (s->child) {
    auto child = std::move(s->child);
    Kill(child);
  }
  s->done = true;
  s->awaiting.reset();
  if (s->handle) {
    s->handle.destroy();
    s->handle = {};
  }
  std::erase(routines_, s);
}

void RoutineScheduler::Stop(const Coroutine& c) {
  if (c.state()) Kill(c.state());
}

void RoutineScheduler::StopAll(MonoBehaviour* owner) {
  auto snapshot = routines_;
  for (auto& r : snapshot) {
    if (r->ownerRaw == owner) Kill(r);
  }
}

void RoutineScheduler::StopEverything() {
  auto snapshot = routines_;
  for (auto& r : snapshot) {
    // Makes Kill destroy the frame now instead of deferring, so this must be called from outside
    // any routine body.
    r->running = false;
    Kill(r);
  }
  routines_.clear();
}

bool RoutineScheduler::OwnerGone(const RoutineState& s) const {
  // The shared handle is tested first; ownerRaw may only be dereferenced while the owner still
  // exists.
  if (!s.ownerAlive || !*s.ownerAlive) return true;
  // An owner being destroyed gets no further calls, its routines included.
  GameObject* go = s.ownerRaw->gameObject();
  return s.ownerRaw->destroyPending() || go->destroyPending() || !go->activeInHierarchy();
}

// Goes through a snapshot, so routines started during the pass wait for a later one. Timed and
// conditional waits are served by the NextFrame stage and need a later frame than the one they
// began in: a wait made in frame 10 is first considered in frame 11.
void RoutineScheduler::RunKind(WaitKind kind) {
  World& w = W();
  auto snapshot = routines_;
  for (auto& s : snapshot) {
    if (s->done || s->running) continue;
    bool due = false;
    switch (s->wait) {
      case WaitKind::NextFrame:
        due = kind == WaitKind::NextFrame && s->waitFrame < w.frameCount();
        break;
      case WaitKind::Seconds:
        due = kind == WaitKind::NextFrame && s->waitFrame < w.frameCount() && w.time() + kTimeEpsilon >= s->resumeAt;
        break;
      case WaitKind::Until:
        // An empty predicate never becomes due here, whereas in the While case it is due at the
        // first check.
        due = kind == WaitKind::NextFrame && s->waitFrame < w.frameCount() && s->predicate && s->predicate();
        break;
      case WaitKind::While:
        due = kind == WaitKind::NextFrame && s->waitFrame < w.frameCount() && !(s->predicate && s->predicate());
        break;
      case WaitKind::EndOfFrame:
        due = kind == WaitKind::EndOfFrame;
        break;
      case WaitKind::FixedUpdate:
        due = kind == WaitKind::FixedUpdate;
        break;
      default:
        break;
    }
    // The predicate is user code and may have stopped this very routine, hence the second look at
    // done.
    if (!due || s->done) continue;
    if (OwnerGone(*s)) {
      Kill(s);
      continue;
    }
    Resume(s);
  }
}

void RoutineScheduler::RunDue() { RunKind(WaitKind::NextFrame); }
void RoutineScheduler::RunEndOfFrame() { RunKind(WaitKind::EndOfFrame); }
void RoutineScheduler::RunFixedUpdate() { RunKind(WaitKind::FixedUpdate); }

// ---- MonoBehaviour ----------------------------------------------------------

Coroutine MonoBehaviour::StartCoroutine(Routine routine) {
  if (!gameObject()->activeInHierarchy() || !isAlive()) {
    Log::Error("Coroutine couldn't be started because the game object '" + gameObject()->name + "' is inactive");
    return {};
  }
  return world().routines().Start(this, std::move(routine));
}

void MonoBehaviour::StopCoroutine(const Coroutine& c) { world().routines().Stop(c); }
void MonoBehaviour::StopAllCoroutines() { world().routines().StopAll(this); }

}  // namespace engine
