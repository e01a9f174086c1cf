/*
 * Connects the app controller's static events to the push-notification SDK. Awake initialises the
 * SDK before it adds the listeners, so a profile or permission event finds it ready. Permission
 * requests answer the object that asked, by message, and a loaded profile supplies the email and
 * external id.
 */
#include "ui/push/PushNotificationHL.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/platform/PushNotifications.h"
#include "ui/profile/ProfileAPI.h"
#include "ui/push/MessageReceiver.h"
#include "ui/shell/HCUIManager.h"

namespace Orvane::Common::UI {

using engine::platform::PushNotifications;

void PushNotificationHL::Awake() {
  // An AppID that is already set wins over the settings.
  if (AppID.empty()) AppID = engine::Settings::GetString(APP_ID_SETTING);
  PushNotifications::Get().Initialize(AppID);
  world().DontDestroyOnLoad(gameObject());
  HCUIManager::OnAskingNotificationPermission.AddListener(
      this, [this](engine::GameObject* caller) { AskForNotificationPermission(caller); });
  HCUIManager::OnProfileLoaded.AddListener(this, [this](const Profile& p) { OnProfileLoaded(p); });
}

void PushNotificationHL::Start() {
  // The listener added in Awake misses a profile loaded earlier, so the stored one is used;
  // profileJson tells whether there is one.
  if (ProfileAPI::profileJson) OnProfileLoaded(ProfileAPI::profile);
}

void PushNotificationHL::OnDestroy() {
  HCUIManager::OnAskingNotificationPermission.RemoveListener(this);
  HCUIManager::OnProfileLoaded.RemoveListener(this);
}

void PushNotificationHL::AskForNotificationPermission(engine::GameObject* callerObject) {
  // The asking object may be destroyed before the answer comes. The Ref then yields null, for
  // which SendMessage returns 0.
  engine::Ref<engine::GameObject> caller(callerObject);
  // The answer comes on a later frame; the frame is never held up for it.
  PushNotifications::Get().RequestPermission([caller](PushNotifications::PermissionAnswer answer) {
    if (answer == PushNotifications::PermissionAnswer::Failed) {
      engine::Log::Warning("The notification permission prompt failed");
      return;
    }
    // Each answer other than Failed sends the same message, so the caller learns that the prompt
    // has ended but not how.
    MessageReceiver::SendMessage(caller.get(), PERMISSION_END_MESSAGE);
  });
}

void PushNotificationHL::OnProfileLoaded(const Profile& profile) {
  SetEmail(profile.parentEmail);
  SetExternalId(profile.userId);
}

void PushNotificationHL::SetEmail(const std::string& email) { PushNotifications::Get().SetEmail(email); }

void PushNotificationHL::SetExternalId(const std::string& externalId) {
  PushNotifications::Get().SetExternalId(externalId);
}

}  // namespace Orvane::Common::UI
