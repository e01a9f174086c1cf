#pragma once
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/platform/SkeletonTrackEntry.h"

namespace engine::platform {

// A stand-in for the skeletal-animation runtime's animation state: named
// animations of known durations played on numbered tracks, with the
// runtime's entry events. Only timing is modelled; there are no bones and no
// mixing (every change of animation is immediate).
//
// Events, delivered to the entry's listeners first, then the state's:
//   start      the entry becomes current on its track;
//   complete   it reaches the end of its animation (a looping entry on each
//              pass, at most once per Update; others once);
//   interrupt  another entry is about to replace it;
//   end        it is no longer current (replaced or cleared);
//   dispose    the state is done with it (after end, or for a queued entry
//              that was dropped before it ever started).
// A replacement gives interrupt(old), start(new), end(old), dispose(old). An
// Update that both completes an entry and moves on to the queued one gives
// complete(old) first. Events raised while listeners run (a listener setting
// a new animation, say) are delivered after the ones already pending, in
// order.
class SkeletonAnimationState {
 public:
  static constexpr const char* kEmptyAnimationName = "<empty>";

  // Animation names and their durations in seconds.
  explicit SkeletonAnimationState(std::map<std::string, double> animations);
  SkeletonAnimationState(const SkeletonAnimationState&) = delete;
  SkeletonAnimationState& operator=(const SkeletonAnimationState&) = delete;

  // Replaces what the track plays now, dropping its queue. nullptr (and an
  // error in the log) for an unknown animation or a negative track.
  SkeletonTrackEntry* SetAnimation(int track, const std::string& name, bool loop);
  // Queues an animation after the track's last entry; on an empty track it
  // becomes current at once. delay > 0: seconds after the previous entry
  // starts; delay <= 0: when the previous entry completes (for a looping one,
  // its current pass), moved earlier by -delay.
  SkeletonTrackEntry* AddAnimation(int track, const std::string& name, bool loop, double delay = 0);
  // The empty animation (no duration) returns the skeleton to its set-up
  // pose; queueing one before an animation restarts that animation cleanly.
  SkeletonTrackEntry* SetEmptyAnimation(int track);
  SkeletonTrackEntry* AddEmptyAnimation(int track, double delay = 0);
  void ClearTrack(int track);
  void ClearTracks();

  void Update(double dt);

  SkeletonTrackEntry* GetCurrent(int track) const;
  bool HasAnimation(const std::string& name) const { return animations_.count(name) != 0; }

  Event<SkeletonTrackEntry&> start;
  Event<SkeletonTrackEntry&> interrupt;
  Event<SkeletonTrackEntry&> end;
  Event<SkeletonTrackEntry&> complete;
  Event<SkeletonTrackEntry&> dispose;

 private:
  using EntryPtr = std::shared_ptr<SkeletonTrackEntry>;
  enum class Kind { Start, Interrupt, End, Complete, Dispose };
  struct Track {
    EntryPtr current;
    std::deque<EntryPtr> queue;
  };

  EntryPtr MakeEntry(int track, const std::string& name, bool loop);
  SkeletonTrackEntry* Set(int track, EntryPtr entry);
  SkeletonTrackEntry* Add(int track, EntryPtr entry, double delay);
  void Replace(Track& t, EntryPtr next);
  void AdvanceTrack(Track& t, double dt);
  void DropQueue(Track& t);
  void Queue(Kind kind, const EntryPtr& entry);
  void Drain();

  std::map<std::string, double> animations_;
  std::map<int, Track> tracks_;
  std::deque<std::pair<Kind, EntryPtr>> pending_;
  bool draining_ = false;
};

}  // namespace engine::platform
