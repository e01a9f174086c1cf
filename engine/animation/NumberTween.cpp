/*
 * Computes the number for each factor, rounds it if asked, and stores it before calling onValue,
 * so a callback reading value() sees the new number.
 */
#include "engine/animation/NumberTween.h"

#include <cmath>

namespace engine {

NumberTween::NumberTween(double f, double t, float d, std::function<void(double)> cb)
    : from(f), to(t), onValue(std::move(cb)), value_(f) {
  duration = d;
}

void NumberTween::Apply(float factor) {
  double v;
  // The ends bypass the arithmetic, because from + (to - from) can miss `to` by a rounding error.
  if (factor == 0) v = from;
  else if (factor == 1) v = to;
  else v = from + (to - from) * static_cast<double>(factor);
  if (wholeNumbers) v = std::round(v);
  value_ = v;
  if (onValue) onValue(v);
}

}  // namespace engine
