/*
 * Reduces each picture to ten average luminances and follows each as a signal of its own. AddFrame
 * looks for swings of at least kChange, keeps the times of recent ones per area and raises the
 * maximum when enough pairs fall within a second. Frames must come in time order, because old
 * swings are dropped from the front.
 */
#include "engine/render/FlashMeter.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Undoes the sRGB curve, since the luminance weights apply to linear light: byte 128 gives about
// 0.216, not 0.5.
float Linear(std::uint8_t c) {
  float v = static_cast<float>(c) / 255.0f;
  return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}
}  // namespace

std::vector<float> FlashMeter::AreaLuminance(const platform::Image& img) {
  // The extra last slot gathers the whole picture.
  std::vector<double> sum(kGrid * kGrid + 1, 0.0);
  std::vector<long> count(kGrid * kGrid + 1, 0);
  if (img.width <= 0 || img.height <= 0) return std::vector<float>(sum.size(), 0.0f);
  // Every other pixel both ways is plenty for an average and keeps a frame
  // of the measured run cheap.
  for (int y = 0; y < img.height; y += 2) {
    const int row = std::min(kGrid - 1, y * kGrid / img.height);
    for (int x = 0; x < img.width; x += 2) {
      const std::uint8_t* p = img.rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(img.width) + x) * 4;
      const float l = 0.2126f * Linear(p[0]) + 0.7152f * Linear(p[1]) + 0.0722f * Linear(p[2]);
      const int cell = row * kGrid + std::min(kGrid - 1, x * kGrid / img.width);
      sum[cell] += l;
      ++count[cell];
      sum.back() += l;
      ++count.back();
    }
  }
  std::vector<float> out(sum.size());
  // A very small picture can leave cells without samples; they read as 0.
  for (size_t i = 0; i < sum.size(); ++i) out[i] = count[i] ? static_cast<float>(sum[i] / count[i]) : 0.0f;
  return out;
}

void FlashMeter::AddFrame(const platform::Image& picture, double seconds) {
  const std::vector<float> lum = AreaLuminance(picture);
  if (areas_.size() != lum.size()) areas_.assign(lum.size(), Area{});
  ++frames_;
  for (size_t i = 0; i < lum.size(); ++i) {
    Area& a = areas_[i];
    const float v = lum[i];
    bool changed = false;
    if (!a.started) {
      a.started = true;
      a.low = a.high = v;
      continue;
    }
    // Until the first swing either direction may count: 0.50, 0.45, 0.56 is a rise of 0.11 from
    // the low.
    if (a.direction == 0) {
      a.low = std::min(a.low, v);
      a.high = std::max(a.high, v);
      if (v - a.low >= kChange) {
        a.direction = 1;
        changed = true;
      } else if (a.high - v >= kChange) {
        a.direction = -1;
        changed = true;
      }
      if (changed) a.extreme = v;
    } else if (a.direction > 0) {
      // Measured from the peak, not from the last frame, so a slow fade counts too: after a peak
      // of 0.60, 0.55 is no change but 0.49 is.
      if (v > a.extreme) {
        a.extreme = v;
      } else if (a.extreme - v >= kChange) {
        a.direction = -1;
        a.extreme = v;
        changed = true;
      }
    } else {
      if (v < a.extreme) {
        a.extreme = v;
      } else if (v - a.extreme >= kChange) {
        a.direction = 1;
        a.extreme = v;
        changed = true;
      }
    }
    // Recorded swings alternate in direction, so five within the window make two flashes.
    if (changed) a.changes.push_back(seconds);
    // A second is the window: a change exactly one second older is out.
    while (!a.changes.empty() && a.changes.front() <= seconds - 1.0) a.changes.pop_front();
    // Two opposing changes make one flash.
    maxFlashes_ = std::max(maxFlashes_, static_cast<int>(a.changes.size() / 2));
  }
}

void FlashMeter::Reset() {
  areas_.clear();
  maxFlashes_ = 0;
  frames_ = 0;
}

}  // namespace engine
