/*
 * Names permission answers in lower case and forwards the class-wide Get and Set to a PlatformSlot
 * whose fallback is DesktopPushNotifications.
 */
#include "engine/platform/PushNotifications.h"

#include "engine/platform/DesktopPushNotifications.h"
#include "engine/platform/PlatformSlot.h"

namespace engine::platform {

using Slot = PlatformSlot<PushNotifications, DesktopPushNotifications>;

const char* PushNotifications::AnswerName(PermissionAnswer answer) {
  switch (answer) {
    case PermissionAnswer::Granted: return "granted";
    case PermissionAnswer::Denied: return "denied";
    case PermissionAnswer::Failed: return "failed";
  }
  // An out-of-range value reads as a failure, never as permission granted.
  return "failed";
}

PushNotifications& PushNotifications::Get() { return Slot::Get(); }
void PushNotifications::Set(std::unique_ptr<PushNotifications> implementation) {
  Slot::Set(std::move(implementation));
}

}  // namespace engine::platform
