#include "ui/shell/HCUIManager.h"

#include <cmath>

#include "common/analytics/EventsManager.h"
#include "common/persistence/PrefsManager.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"
#include "engine/core/TouchScreenKeyboard.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "ui/economy/Config.h"
#include "ui/shell/GameplayUI.h"
#include "ui/shell/MainMenuUI.h"
#include "ui/shell/PopupUI.h"

namespace Orvane::Common::UI {

using Orvane::Common::Analytics::EventsManager;
using Orvane::Common::PersistentStorage::PrefsManager;

HCUIManager* HCUIManager::Instance = nullptr;
bool HCUIManager::IsOfflineVersion = false;
engine::Event<engine::GameObject*> HCUIManager::OnAskingNotificationPermission;
engine::Event<> HCUIManager::OnConfigLoaded;
engine::Event<const Profile&> HCUIManager::OnProfileLoaded;
bool HCUIManager::IsAppOpenEventSent = false;

namespace {
engine::StaticReset reset([] {
  HCUIManager::Instance = nullptr;
  HCUIManager::IsOfflineVersion = false;
  HCUIManager::OnAskingNotificationPermission.RemoveAllListeners();
  HCUIManager::OnConfigLoaded.RemoveAllListeners();
  HCUIManager::OnProfileLoaded.RemoveAllListeners();
  HCUIManager::IsAppOpenEventSent = false;
});

void SetText(engine::Text* t, const std::string& s) {
  if (t) t->text = s;
}
void Show(engine::Component* c, bool show) {
  if (c) c->gameObject()->SetActive(show);
}
}  // namespace

void HCUIManager::Awake() {
  // A copy that comes with a later load of the menu scene removes itself; the
  // first controller, its listeners and its screens live on.
  if (Instance && Instance != this) {
    world().Destroy(gameObject());
    return;
  }
  Instance = this;
  world().DontDestroyOnLoad(gameObject());
  PrefsManager::initialize();
  lastTokenRefreshedTime = engine::WallClock::Now();
  woke_ = true;
}

void HCUIManager::OnEnable() {
  if (!woke_) return;
  PrefsManager::OnCoinsUpdate.AddListener(this, [this](std::int32_t coins) { UpdateCoins(coins); });
  PrefsManager::OnTokariUpdate.AddListener(this, [this](std::int32_t tokari) { UpdateTokari(tokari); });
  OnConfigLoaded.AddListener(this, [this] { OnConfigLoadedSuccessful(); });
}

void HCUIManager::OnDisable() {
  PrefsManager::OnCoinsUpdate.RemoveListener(this);
  PrefsManager::OnTokariUpdate.RemoveListener(this);
  OnConfigLoaded.RemoveListener(this);
}

void HCUIManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void HCUIManager::Start() {
  if (Instance != this) return;
  StartUp();
}

void HCUIManager::StartUp() {
  if (config) EventsManager::gameName = config->gameName;
  ShowMainMenu();
  UpdateCoins();
  if (IsOfflineVersion) {
    // No service will ever send a configuration, yet offline scoring reads
    // its reward tables from one: read the packed configuration now. The
    // profile step that follows a configuration online has no place here.
    if (config) config->LoadConfig();
  } else {
    // The online start-up (country, sign-in, configuration, profile) comes
    // with the online edition.
    engine::Debug::LogWarning("The online start-up is not part of this build");
  }
  if (!IsAppOpenEventSent) {
    IsAppOpenEventSent = true;
    EventsManager::OnEventWithEmptyFields("app-open");
  }
}

void HCUIManager::OnConfigLoadedSuccessful() {
  if (IsOfflineVersion) return;  // the offline edition loads no profile
  SetLoadingScreen(true, "Loading profile...");
  IsInternetConnected();
}

void HCUIManager::ShowMessage(const std::string& title, const std::string& message, const std::string& okText,
                              const std::string& cancelText, std::function<void(bool)> callback) {
  if (!popupUI) {
    engine::Debug::LogWarning("No popup to show: " + title);
    return;
  }
  popupUI->ShowMessage(title, message, okText, cancelText, std::move(callback));
}

void HCUIManager::SetLoadingScreen(bool status, const std::string& message) {
  SetText(loadingText, message);
  if (loadingScreen) loadingScreen->SetActive(status);
}

void HCUIManager::ShowWaitingScreen(bool show) {
  if (waitingScreen) waitingScreen->SetActive(show);
}

bool HCUIManager::IsInternetConnected() {
  if (engine::Application::internetReachability() != engine::NetworkReachability::NotReachable) return true;
  ShowMessage("Network Error", "Check your internet connection", "OK", "");
  return false;
}

bool HCUIManager::isLogIn() const {
  // Accounts come with the online edition; until then nobody is registered.
  return false;
}

int HCUIManager::KeyboardHeight() {
  switch (engine::Application::platform()) {
    case engine::RuntimePlatform::Android:
      // The screen minus the visible display frame: what the keyboard covers.
      return static_cast<int>(engine::TouchScreenKeyboard::area().height);
    case engine::RuntimePlatform::IPhonePlayer: {
      // Halves go to the even neighbour (216.5 → 216, 217.5 → 218).
      int height = static_cast<int>(std::nearbyint(engine::TouchScreenKeyboard::area().height));
      return height < engine::Screen::height() ? height : 0;
    }
    default:
      return 0;
  }
}

void HCUIManager::UpdateCoins() {
  int coins = PrefsManager::Coins();
  if (mainMenuUI) SetText(mainMenuUI->coinsText, std::to_string(coins));
  if (gameplayUI) SetText(gameplayUI->coinsText, std::to_string(coins));
  // The level-complete and profile screens come later.
}

void HCUIManager::UpdateCoins(int coins) {
  if (mainMenuUI) SetText(mainMenuUI->coinsText, std::to_string(coins));
  if (gameplayUI) SetText(gameplayUI->coinsText, std::to_string(coins));
  // The token check that follows a coin change belongs to the online edition.
}

void HCUIManager::UpdateTokari(int tokari) {
  if (mainMenuUI) SetText(mainMenuUI->tokariText, std::to_string(tokari));
}

void HCUIManager::UpdateLevelNumber(int level) {
  if (mainMenuUI) mainMenuUI->UpdateLevelNumber(level);
}

void HCUIManager::ShowMainMenu() {
  // The menu takes over from the in-race screen that Play brought up.
  Show(gameplayUI, false);
  Show(mainMenuUI, true);
}

void HCUIManager::LevelComplete(int currentAmount, float multiplier, int level, float bossMultiplier) {
  Show(gameplayUI, false);
  if (levelCompleteUI) levelCompleteUI->SetActive(true);
  engine::Debug::Log("Level complete: " + std::to_string(currentAmount) + " coins, x" + std::to_string(multiplier) +
                     ", level " + std::to_string(level) + ", boss x" + std::to_string(bossMultiplier));
}

void HCUIManager::LevelFail() {
  Show(gameplayUI, false);
  if (levelFailUI) levelFailUI->SetActive(true);
  engine::Debug::Log("Level failed");
}

}  // namespace Orvane::Common::UI
