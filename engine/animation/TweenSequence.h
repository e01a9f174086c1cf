#pragma once
#include <memory>
#include <vector>

#include "engine/animation/Tween.h"

namespace engine {

// Tweens laid out on one timeline and played as one: Append puts a tween
// after everything added so far (its own delay becomes a gap before it),
// Insert puts it at a set time. Playing the sequence writes each member's
// value as the timeline passes over it, forwards or backwards; the members'
// own onFinished are not raised, the sequence's is.
class TweenSequence : public Tween {
 public:
  TweenSequence& Append(std::shared_ptr<Tween> tween);
  TweenSequence& AppendInterval(double seconds);
  TweenSequence& Insert(double at, std::shared_ptr<Tween> tween);

  size_t size() const { return entries_.size(); }
  double length() const override { return end_; }
  void ApplyAt(double seconds) override;

 protected:
  void Apply(float) override {}

 private:
  struct Entry {
    double begin;  // after the member's own delay
    double end;
    std::shared_ptr<Tween> tween;
  };
  void ApplyEntry(const Entry& e, double seconds);

  std::vector<Entry> entries_;
  double end_ = 0;
  double last_ = 0;
};

}  // namespace engine
