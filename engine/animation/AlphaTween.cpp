/*
 * Blends linearly between two values and hands each result to a setter, if there is one.
 */
#include "engine/animation/AlphaTween.h"

namespace engine {

AlphaTween::AlphaTween(std::function<void(float)> s, float f, float e, float d) : from(f), to(e), setter(std::move(s)) {
  duration = d;
}

void AlphaTween::Apply(float factor) {
  if (setter) setter(from * (1 - factor) + to * factor);
}

}  // namespace engine
