#include "engine/platform/DesktopPushNotifications.h"

#include "engine/core/Log.h"
#include "engine/core/MainLoop.h"

namespace engine::platform {

void DesktopPushNotifications::Initialize(const std::string& appId) {
  Log::Write(LogLevel::Debug, std::string("Push notifications initialised (app id ") +
                                  (appId.empty() ? "missing" : "set") + ")");
}

void DesktopPushNotifications::RequestPermission(PermissionCallback onAnswer) {
  Log::Write(LogLevel::Debug, "Push notifications: no permission prompt on the desktop; answering denied");
  MainLoop::Post([onAnswer = std::move(onAnswer)] {
    if (onAnswer) onAnswer(PermissionAnswer::Denied);
  });
}

// The player's e-mail address and account id have nowhere to go on the
// desktop, and they stay out of the log.
void DesktopPushNotifications::SetEmail(const std::string& /*email*/) {}
void DesktopPushNotifications::SetExternalId(const std::string& /*externalId*/) {}

}  // namespace engine::platform
