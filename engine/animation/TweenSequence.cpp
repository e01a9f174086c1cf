#include "engine/animation/TweenSequence.h"

#include <algorithm>

namespace engine {

TweenSequence& TweenSequence::Append(std::shared_ptr<Tween> tween) { return Insert(end_, std::move(tween)); }

TweenSequence& TweenSequence::AppendInterval(double seconds) {
  end_ += std::max(0.0, seconds);
  return *this;
}

TweenSequence& TweenSequence::Insert(double at, std::shared_ptr<Tween> tween) {
  if (!tween) return *this;
  double begin = std::max(0.0, at) + std::max(0.0f, tween->delay);
  double end = begin + std::max(0.0, tween->length());
  entries_.push_back({begin, end, std::move(tween)});
  std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.begin < b.begin; });
  end_ = std::max(end_, end);
  return *this;
}

void TweenSequence::ApplyEntry(const Entry& e, double seconds) {
  e.tween->ApplyAt(std::clamp(seconds - e.begin, 0.0, e.end - e.begin));
}

void TweenSequence::ApplyAt(double seconds) {
  seconds = std::clamp(seconds, 0.0, end_);
  // At either end every member is written, the first (or last) member last,
  // so that members sharing a property leave the right value.
  if (seconds <= 0) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) ApplyEntry(*it, 0);
  } else if (seconds >= end_) {
    for (const auto& e : entries_) ApplyEntry(e, end_);
  } else {
    // In between, only the members the timeline moved over since last time.
    const double lo = std::min(last_, seconds);
    const double hi = std::max(last_, seconds);
    auto touched = [&](const Entry& e) { return e.begin <= hi && e.end >= lo; };
    if (seconds >= last_) {
      for (const auto& e : entries_) {
        if (touched(e)) ApplyEntry(e, seconds);
      }
    } else {
      for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (touched(*it)) ApplyEntry(*it, seconds);
      }
    }
  }
  last_ = seconds;
}

}  // namespace engine
