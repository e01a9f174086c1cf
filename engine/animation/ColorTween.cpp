/*
 * Mixes two colours channel by channel and hands the result to a setter, doing nothing when no
 * setter is given.
 */
#include "engine/animation/ColorTween.h"

namespace engine {

ColorTween::ColorTween(std::function<void(const Color&)> s, const Color& f, const Color& e, float d)
    : from(f), to(e), setter(std::move(s)) {
  duration = d;
}

void ColorTween::Apply(float factor) {
  if (!setter) return;
  // Nothing is clamped here, so an overshooting factor of 1.1 takes a channel going from 0 to 1 up
  // to 1.1.
  auto mix = [factor](float a, float b) { return a * (1 - factor) + b * factor; };
  setter(Color{mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b), mix(from.a, to.a)});
}

}  // namespace engine
