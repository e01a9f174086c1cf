#pragma once
#include <memory>
#include <utility>

#include "engine/core/StaticReset.h"

namespace engine::platform {

// Holds the one implementation of a platform service that the game reaches
// through the service's class-wide Get(). Tests swap in a recording one with
// Set(); every new World puts the desktop one (Default) back, so a swap never
// leaks into the next test. Callers fetch Get() each time rather than keeping
// the reference, because the reset replaces the object.
template <class Interface, class Default>
class PlatformSlot {
 public:
  static Interface& Get() {
    auto& slot = Storage();
    if (!slot) slot = std::make_unique<Default>();
    return *slot;
  }
  // nullptr brings back the desktop implementation.
  static void Set(std::unique_ptr<Interface> implementation) { Storage() = std::move(implementation); }

 private:
  static std::unique_ptr<Interface>& Storage() {
    static std::unique_ptr<Interface> slot;
    static StaticReset reset([] { slot.reset(); });
    return slot;
  }
};

}  // namespace engine::platform
