#pragma once
#include <string>

#include "engine/core/Event.h"

namespace engine::platform {

// One animation placed on a track of a SkeletonAnimationState, current or
// queued. Its events are raised by the state (see there for when); the
// entry stays valid until its dispose event has been delivered, so a
// listener may keep a pointer that long and no longer.
class SkeletonTrackEntry {
 public:
  const std::string& animationName() const { return animationName_; }
  double animationDuration() const { return duration_; }
  int trackIndex() const { return trackIndex_; }
  bool loop() const { return loop_; }
  bool isEmptyAnimation() const { return empty_; }
  // Seconds played since the entry became current (not counting its delay).
  double trackTime() const { return trackTime_; }
  // A queued entry: the previous entry's track time at which this one takes
  // over. A current entry: seconds still to wait before it starts to play.
  double delay() const { return delay_; }

  Event<SkeletonTrackEntry&> start;
  Event<SkeletonTrackEntry&> interrupt;
  Event<SkeletonTrackEntry&> end;
  Event<SkeletonTrackEntry&> complete;
  Event<SkeletonTrackEntry&> dispose;

 private:
  friend class SkeletonAnimationState;
  SkeletonTrackEntry(std::string animationName, double duration, int trackIndex, bool loop, bool empty)
      : animationName_(std::move(animationName)),
        duration_(duration),
        trackIndex_(trackIndex),
        loop_(loop),
        empty_(empty) {}

  std::string animationName_;
  double duration_;
  int trackIndex_;
  bool loop_;
  bool empty_;
  double trackTime_ = 0;
  double delay_ = 0;
  bool completedOnce_ = false;
};

}  // namespace engine::platform
