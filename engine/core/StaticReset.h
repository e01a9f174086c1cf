#pragma once
#include <functional>

namespace engine {

// Class-wide state (singleton Instance pointers, static fields) registers a
// reset here; every new World calls them all so no test sees another's state.
void RegisterStaticReset(std::function<void()> reset);
void ResetAllStatics();

struct StaticReset {
  explicit StaticReset(std::function<void()> reset) { RegisterStaticReset(std::move(reset)); }
};

}  // namespace engine
