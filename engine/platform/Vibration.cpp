/*
 * Forwards the vibrator's static accessors to one platform slot, set up with the desktop type; Set
 * passes on ownership.
 */
#include "engine/platform/Vibration.h"

#include "engine/platform/DesktopVibration.h"
#include "engine/platform/PlatformSlot.h"

namespace engine::platform {

using Slot = PlatformSlot<Vibration, DesktopVibration>;

Vibration& Vibration::Get() { return Slot::Get(); }
void Vibration::Set(std::unique_ptr<Vibration> implementation) { Slot::Set(std::move(implementation)); }

}  // namespace engine::platform
