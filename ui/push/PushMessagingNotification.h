#pragma once
#include "engine/core/MonoBehaviour.h"
#include "engine/platform/PushMessaging.h"

namespace Orvane::Common::UI {

// Drives the push-messaging SDK: checks its dependencies at start and, when
// they are there, is ready to set up message handling and a permission
// request once the first-time flow raises OnAskForNotificationPermission.
class PushMessagingNotification : public engine::MonoBehaviour {
 public:
  static PushMessagingNotification* Instance;

  engine::platform::PushMessaging::DependencyStatus dependencyStatus =
      engine::platform::PushMessaging::DependencyStatus::UnavailableOther;
  bool isMessagingInitialized = false;

  // Listens for messages and registration tokens, then asks for permission;
  // when that request has ended, the first-time flow hears OnPermissionEnd.
  void InitializeMessaging();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace Orvane::Common::UI
