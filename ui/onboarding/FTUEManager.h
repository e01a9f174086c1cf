#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Json.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "ui/push/MessageReceiver.h"

namespace engine {
class GameObject;
}

namespace Orvane::Common::UI {

class RewardsLocalize;

// The first-time flow for a player who is not registered: logo, welcome, the
// choice of a first-week reward, the notification question and a countdown
// page that invites the player to sign up or sign in. Shown only when the
// main backend has onboarding rewards for the player's platform and country.
class FTUEManager : public engine::MonoBehaviour, public MessageReceiver {
 public:
  static constexpr const char* REWARDS_PATH = "/v2/get-onboarding-rewards";
  static constexpr const char* BACKEND_URL_SETTING = "/backend/baseUrl";
  static constexpr const char* PRIVACY_URL_SETTING = "/links/privacyUrl";

  static engine::Event<> OnFTUEend;
  static engine::Event<> OnFTUEstart;
  static engine::Event<> OnLogin;
  static engine::Event<> OnAskForNotificationPermission;

  engine::GameObject* logoUI = nullptr;
  engine::GameObject* welcomeUI = nullptr;
  engine::GameObject* surprizeUI = nullptr;
  engine::GameObject* notificationUI = nullptr;
  engine::GameObject* countdownUI = nullptr;
  engine::GameObject* crossButton = nullptr;
  RewardsLocalize* rewardsLocalize = nullptr;
  // Every page and overlay hidden when the flow ends.
  std::vector<engine::GameObject*> otherScreens;
  engine::json::Json rewardsJson;  // null until a list arrives
  std::string platform;
  std::string countryCode;
  // Where the reward request waits: the app controller unless set.
  engine::Ref<engine::MonoBehaviour> routineHost;

  // Asks the main backend for the onboarding rewards of this platform and
  // country; `action` hears true when there is at least one, false otherwise
  // and on every failure.
  void CheckCountry(std::function<void(bool)> action);
  // Starts the flow on its logo page.
  void Show();

  // Buttons.
  void OnClose();
  void OnEnd();
  void OnLoginPress();
  void OnSignUpPress();
  void OnTermsOfService();
  void OnPrivacyPolicy();
  void OpenHubApp();
  // Moves to a page of the flow (the pages' own buttons).
  void ShowPage(engine::GameObject* page);

  void OnSignUpSuccess();
  // A sign-in started from the flow succeeded.
  void OnLoginSuccess();
  void AskForNotificationPermission();
  // The permission question was answered: on to the countdown page.
  void OnPermissionEnd();
  void ReceiveMessage(const std::string& message) override;

  // For the inspector: the flow's object is shown, and which page is (0 logo,
  // 1 welcome, 2 reward choice, 3 notification, 4 countdown; -1 none).
  bool IsShown() const;
  int CurrentPage() const;

  void OnEnable() override;
  void OnDisable() override;

  engine::Routine RewardRequest(std::string url, std::string body, std::function<void(bool)> action);

 private:
  engine::MonoBehaviour* Host();
  // Hides the pages, the cross and then the flow itself.
  void HideFlow();
  std::vector<engine::GameObject*> Pages() const;
  bool listeningForSignUp_ = false;
};

}  // namespace Orvane::Common::UI
