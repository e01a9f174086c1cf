#pragma once
#include "engine/platform/PushNotifications.h"

namespace engine::platform {

// The desktop game gets no push notifications: the permission prompt is
// answered "denied" on the next frame, and the player's e-mail and id go
// nowhere.
class DesktopPushNotifications : public PushNotifications {
 public:
  void Initialize(const std::string& appId) override;
  void RequestPermission(PermissionCallback onAnswer) override;
  void SetEmail(const std::string& email) override;
  void SetExternalId(const std::string& externalId) override;
};

}  // namespace engine::platform
