/*
 * Plays named animations on numbered tracks and reports what happened through events. Setting,
 * queueing, clearing and Update change the tracks first and only append events to one shared
 * pending list. Drain delivers that list afterwards, so a listener may call back into the state
 * without disturbing a loop over the tracks. The list shares ownership of its entries, which keeps
 * them alive after their track has let go.
 */
#include "engine/platform/SkeletonAnimationState.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine::platform {

SkeletonAnimationState::SkeletonAnimationState(std::map<std::string, double> animations)
    : animations_(std::move(animations)) {
  // NaN, infinite and negative durations become 0, so later code only has to test for a duration
  // above 0 before dividing.
  for (auto& [name, duration] : animations_) {
    if (!std::isfinite(duration) || duration < 0) duration = 0;
  }
}

SkeletonAnimationState::EntryPtr SkeletonAnimationState::MakeEntry(int track, const std::string& name, bool loop) {
  if (track < 0) {
    Log::Error("Skeleton animation track " + std::to_string(track) + " does not exist");
    return nullptr;
  }
  auto it = animations_.find(name);
  if (it == animations_.end()) {
    Log::Error("Skeleton animation not found: " + name);
    return nullptr;
  }
  return EntryPtr(new SkeletonTrackEntry(name, it->second, track, loop, false));
}

SkeletonTrackEntry* SkeletonAnimationState::SetAnimation(int track, const std::string& name, bool loop) {
  return Set(track, MakeEntry(track, name, loop));
}

SkeletonTrackEntry* SkeletonAnimationState::AddAnimation(int track, const std::string& name, bool loop,
                                                         double delay) {
  return Add(track, MakeEntry(track, name, loop), delay);
}

SkeletonTrackEntry* SkeletonAnimationState::SetEmptyAnimation(int track) {
  if (track < 0) return Set(track, nullptr);
  return Set(track, EntryPtr(new SkeletonTrackEntry(kEmptyAnimationName, 0, track, false, true)));
}

SkeletonTrackEntry* SkeletonAnimationState::AddEmptyAnimation(int track, double delay) {
  if (track < 0) return Add(track, nullptr, delay);
  return Add(track, EntryPtr(new SkeletonTrackEntry(kEmptyAnimationName, 0, track, false, true)), delay);
}

SkeletonTrackEntry* SkeletonAnimationState::Set(int track, EntryPtr entry) {
  // Leaving before tracks_[track] keeps a failed request from creating an empty track.
  if (!entry) return nullptr;
  auto& t = tracks_[track];
  DropQueue(t);
  Replace(t, entry);
  Drain();
  return entry.get();
}

SkeletonTrackEntry* SkeletonAnimationState::Add(int track, EntryPtr entry, double delay) {
  if (!entry) return nullptr;
  auto& t = tracks_[track];
  const EntryPtr& last = t.queue.empty() ? t.current : t.queue.back();
  // An empty track has nothing to measure from, so the delay becomes the entry's own countdown.
  if (!last) {
    entry->delay_ = std::max(0.0, delay);
    Replace(t, entry);
    Drain();
    return entry.get();
  }
  if (delay <= 0) {
    // Where the previous entry completes, measured on its own track time:
    // the end of the pass it is in, or now if it has already finished.
    const double d = last->duration_;
    // A looping entry of 2 s at track time 3 completes at 2 * (1 + 1) = 4, so a delay of -0.5
    // gives 3.5. An entry still in the queue is at 0, so its first pass counts.
    double completes = last->trackTime_;
    if (d > 0) {
      if (last->loop_) {
        completes = d * (1 + std::floor(last->trackTime_ / d));
      } else if (last->trackTime_ < d) {
        completes = d;
      }
    }
    delay = std::max(0.0, completes + delay);
  }
  entry->delay_ = delay;
  t.queue.push_back(entry);
  return entry.get();
}

// Only records events, so the new entry is already current when listeners hear of the old one's
// interrupt.
void SkeletonAnimationState::Replace(Track& t, EntryPtr next) {
  EntryPtr old = std::move(t.current);
  if (old) Queue(Kind::Interrupt, old);
  t.current = next;
  if (next) Queue(Kind::Start, next);
  if (old) {
    Queue(Kind::End, old);
    Queue(Kind::Dispose, old);
  }
}

void SkeletonAnimationState::DropQueue(Track& t) {
  for (auto& e : t.queue) Queue(Kind::Dispose, e);
  t.queue.clear();
}

void SkeletonAnimationState::ClearTrack(int track) {
  auto it = tracks_.find(track);
  if (it == tracks_.end()) return;
  auto& t = it->second;
  if (t.current) {
    Queue(Kind::End, t.current);
    Queue(Kind::Dispose, t.current);
    t.current = nullptr;
  }
  DropQueue(t);
  tracks_.erase(it);
  Drain();
}

void SkeletonAnimationState::ClearTracks() {
  // ClearTrack erases from tracks_, so the loop below needs its own copy of the indices.
  std::vector<int> indices;
  for (const auto& [index, t] : tracks_) indices.push_back(index);
  // Hold delivery until every track is cleared, so listeners see a state
  // with no tracks.
  bool wasDraining = draining_;
  draining_ = true;
  for (int index : indices) ClearTrack(index);
  // When a listener made this call the flag stays true, and the outer Drain delivers the events.
  draining_ = wasDraining;
  Drain();
}

void SkeletonAnimationState::AdvanceTrack(Track& t, double dt) {
  EntryPtr cur = t.current;
  double delta = dt;
  if (cur->delay_ > 0) {
    cur->delay_ -= delta;
    if (cur->delay_ > 0) return;
    // With 0.3 s left to wait and a step of 0.5, the entry plays for the remaining 0.2.
    delta = -cur->delay_;
    cur->delay_ = 0;
  }
  for (;;) {
    const double before = cur->trackTime_;
    cur->trackTime_ += delta;
    const double d = cur->duration_;
    bool completed;
    if (d > 0 && cur->loop_) {
      // Compares whole passes: a 1 s loop going from 0.9 to 3.2 completes once, not three times.
      completed = std::floor(cur->trackTime_ / d) > std::floor(before / d);
    } else {
      completed = !cur->completedOnce_ && cur->trackTime_ >= d;
    }
    if (completed) {
      cur->completedOnce_ = true;
      Queue(Kind::Complete, cur);
    }
    if (t.queue.empty() || cur->trackTime_ < t.queue.front()->delay_) return;
    EntryPtr next = t.queue.front();
    t.queue.pop_front();
    // Time past the takeover carries over: at 2.3 with a takeover at 2, the next entry starts with
    // 0.3. One Update can so run through several short entries.
    delta = cur->trackTime_ - next->delay_;
    // On a current entry delay_ is a countdown, so keeping the takeover time would make it wait
    // again.
    next->delay_ = 0;
    Replace(t, next);
    cur = next;
  }
}

void SkeletonAnimationState::Update(double dt) {
  // Written this way round so that NaN is refused along with negative steps.
  if (!(dt >= 0)) return;
  for (auto& [index, t] : tracks_) {
    if (t.current) AdvanceTrack(t, dt);
  }
  Drain();
}

SkeletonTrackEntry* SkeletonAnimationState::GetCurrent(int track) const {
  auto it = tracks_.find(track);
  return it == tracks_.end() ? nullptr : it->second.current.get();
}

void SkeletonAnimationState::Queue(Kind kind, const EntryPtr& entry) { pending_.emplace_back(kind, entry); }

void SkeletonAnimationState::Drain() {
  // A nested call leaves its events to the loop already running, which keeps their order.
  if (draining_) return;
  draining_ = true;
  while (!pending_.empty()) {
    auto next = std::move(pending_.front());
    pending_.pop_front();
    Kind kind = next.first;
    // This pointer keeps the entry alive through both deliveries; for dispose it may be the last
    // owner.
    EntryPtr entry = std::move(next.second);
    auto deliver = [&](Event<SkeletonTrackEntry&>& onEntry, Event<SkeletonTrackEntry&>& onState) {
      onEntry.Invoke(*entry);
      onState.Invoke(*entry);
    };
    switch (kind) {
      case Kind::Start: deliver(entry->start, start); break;
      case Kind::Interrupt: deliver(entry->interrupt, interrupt); break;
      case Kind::End: deliver(entry->end, end); break;
      case Kind::Complete: deliver(entry->complete, complete); break;
      case Kind::Dispose: deliver(entry->dispose, dispose); break;
    }
  }
  draining_ = false;
}

}  // namespace engine::platform
