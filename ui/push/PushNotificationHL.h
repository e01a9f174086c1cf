#pragma once
#include <string>

#include "engine/core/MonoBehaviour.h"
#include "ui/profile/Profile.h"

namespace engine {
class GameObject;
}

namespace Orvane::Common::UI {

// Drives the push-notification SDK: initialises it with the app's id, asks
// the player for permission when the app controller raises
// OnAskingNotificationPermission (then sends "OnPermissionEnd" to the object
// that asked), and tells the SDK who the player is on every profile.
class PushNotificationHL : public engine::MonoBehaviour {
 public:
  static constexpr const char* APP_ID_SETTING = "/push/appId";
  static constexpr const char* PERMISSION_END_MESSAGE = "OnPermissionEnd";

  // The app's id at the push service; read from the settings when empty.
  std::string AppID;

  void AskForNotificationPermission(engine::GameObject* callerObject);
  void OnProfileLoaded(const Profile& profile);
  void SetEmail(const std::string& email);
  void SetExternalId(const std::string& externalId);

  void Awake() override;
  // A profile that came before this woke is handed over now.
  void Start() override;
  void OnDestroy() override;
};

}  // namespace Orvane::Common::UI
