/*
 * Gives dependency statuses their text names and connects the class-wide Get and Set to a
 * PlatformSlot, which creates DesktopPushMessaging when Get finds the slot empty.
 */
#include "engine/platform/PushMessaging.h"

#include "engine/platform/DesktopPushMessaging.h"
#include "engine/platform/PlatformSlot.h"

namespace engine::platform {

using Slot = PlatformSlot<PushMessaging, DesktopPushMessaging>;

const char* PushMessaging::StatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  // A value outside the enumerators counts as the general failure, not as Available.
  return "UnavailableOther";
}

PushMessaging& PushMessaging::Get() { return Slot::Get(); }
// Replacing the implementation destroys the previous object together with its two events, so
// listeners have to subscribe again on the new one.
void PushMessaging::Set(std::unique_ptr<PushMessaging> implementation) { Slot::Set(std::move(implementation)); }

}  // namespace engine::platform
