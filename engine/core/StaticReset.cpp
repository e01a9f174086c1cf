/*
 * Keeps the callbacks in a function-local static, so static objects elsewhere can register during
 * start-up whatever the initialisation order.
 */
#include "engine/core/StaticReset.h"

#include <vector>

namespace engine {

static std::vector<std::function<void()>>& Resets() {
  static std::vector<std::function<void()>> resets;
  return resets;
}

void RegisterStaticReset(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

void ResetAllStatics() {
  for (auto& r : Resets()) r();
}

}  // namespace engine
