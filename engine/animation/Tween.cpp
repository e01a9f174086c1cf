/*
 * Runs the clock of a tween. Advance uses up the delay, then moves position_ in the current
 * direction and wraps, folds or stops it according to the loop type. ApplyAt turns the position
 * into a factor from 0 to 1, eases it and passes it to the subclass's Apply.
 */
#include "engine/animation/Tween.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr double kEps = 1e-9;
}

float Tween::Eased(float linear) const {
  if (customEase) {
    if (linear <= 0) return 0;
    if (linear >= 1) return 1;
    return customEase(linear);
  }
  return Easing::Evaluate(ease, linear);
}

void Tween::ApplyAt(double seconds) {
  double len = length();
  // A tween without length has no fraction to compute, so any positive time means the end and zero
  // the start.
  float linear = len > 0 ? static_cast<float>(std::clamp(seconds / len, 0.0, 1.0)) : (seconds > 0 ? 1.0f : 0.0f);
  Apply(Eased(linear));
}

// Leaves position_ alone, so reversing midway continues from the current value. Replaying from the
// start needs ResetToBeginning first.
void Tween::Play(bool forward) {
  direction_ = forward ? 1 : -1;
  delayLeft_ = std::max(0.0f, delay);
  playing_ = true;
}

void Tween::ResetToBeginning() {
  playing_ = false;
  delayLeft_ = 0;
  direction_ = 1;
  position_ = 0;
  ApplyAt(0);
}

void Tween::Sample(float p) {
  position_ = std::clamp(static_cast<double>(p), 0.0, 1.0) * length();
  ApplyAt(position_);
}

float Tween::progress() const {
  double len = length();
  if (len <= 0) return position_ > 0 ? 1.0f : 0.0f;
  return static_cast<float>(std::clamp(position_ / len, 0.0, 1.0));
}

void Tween::Finish() {
  // Cleared before the event is raised, so a handler that calls Play keeps the tween running.
  playing_ = false;
  onFinished.Invoke();
}

void Tween::Advance(double seconds) {
  if (!playing_ || seconds < 0) return;
  if (delayLeft_ > 0) {
    delayLeft_ -= seconds;
    if (delayLeft_ > kEps) return;
    // Time beyond the delay is not lost: with 0.1 s left, a step of 0.25 s plays 0.15 s.
    seconds = -delayLeft_;
    delayLeft_ = 0;
  }
  const double len = length();
  if (len <= 0) {
    position_ = direction_ > 0 ? 1 : 0;  // progress reads 1 or 0
    ApplyAt(position_);
    if (loopType == LoopType::None) Finish();
    return;
  }
  switch (loopType) {
    case LoopType::None:
      position_ += direction_ * seconds;
      // The tolerance keeps accumulated rounding from costing one more step at the end.
      if (direction_ > 0 && position_ >= len - kEps) {
        position_ = len;
        ApplyAt(len);
        Finish();
        return;
      }
      if (direction_ < 0 && position_ <= kEps) {
        position_ = 0;
        ApplyAt(0);
        Finish();
        return;
      }
      break;
    case LoopType::Restart:
      position_ = std::fmod(position_ + direction_ * seconds, len);
      // fmod keeps the sign, so backward play needs lifting: at 0.1 of length 1, a step of 0.3
      // gives -0.2, then 0.8.
      if (position_ < 0) position_ += len;
      break;
    case LoopType::PingPong: {
      // One cycle is there and back: phase [0, len] runs forwards, (len, 2 len)
      // backwards, so any number of bounces in one step folds correctly.
      const double period = 2 * len;
      // Forward at 0.8 of length 1, a step of 0.5 gives phase 1.3, which becomes position 0.7
      // running backwards.
      double phase = direction_ > 0 ? position_ : period - position_;
      phase = std::fmod(phase + seconds, period);
      if (phase <= len) {
        position_ = phase;
        direction_ = 1;
      } else {
        position_ = period - phase;
        direction_ = -1;
      }
      break;
    }
  }
  ApplyAt(position_);
}

}  // namespace engine
