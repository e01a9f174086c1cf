#pragma once
#include <functional>

#include "engine/animation/Easing.h"
#include "engine/core/Event.h"

namespace engine {

enum class LoopType { None, Restart, PingPong };

// A value moved from a start to an end over `duration` seconds after
// `delay`, shaped by an easing curve. The base keeps the timing; subclasses
// write the value (a position, a scale, a colour, a number...).
//
// PlayForward runs towards the end, PlayBackward towards the start; each
// play waits `delay` first. A play that reaches its end writes the exact end
// value, stops and raises onFinished once. ResetToBeginning writes the start
// value and stops. Looping tweens (Restart, PingPong) never finish.
//
// Tweens do not run by themselves: a TweenPlayer component (or a sequence)
// advances them.
class Tween {
 public:
  virtual ~Tween() = default;

  float duration = 1;
  float delay = 0;
  Ease ease = Ease::Linear;
  std::function<float(float)> customEase;  // replaces `ease` when set
  LoopType loopType = LoopType::None;
  Event<> onFinished;

  void PlayForward() { Play(true); }
  void PlayBackward() { Play(false); }
  void Play(bool forward);
  void Pause() { playing_ = false; }
  void ResetToBeginning();
  // Writes the value at a point of the timeline (0 start, 1 end) without
  // playing.
  void Sample(float progress);
  void Advance(double seconds);

  bool isPlaying() const { return playing_; }
  bool isForward() const { return direction_ > 0; }
  // 0 at the start, 1 at the end.
  float progress() const;
  // Seconds from start to end (a sequence: its whole span).
  virtual double length() const { return duration; }

  // Writes the value at `seconds` into the timeline, in [0, length()].
  virtual void ApplyAt(double seconds);

 protected:
  // Writes the value for an eased factor (0 start, 1 end; may overshoot).
  virtual void Apply(float factor) = 0;
  float Eased(float linear) const;

 private:
  void Finish();

  double position_ = 0;
  double delayLeft_ = 0;
  int direction_ = 1;
  bool playing_ = false;
};

}  // namespace engine
