#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/WallClock.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class Profile;  // the player's profile from the main backend (comes with the profile screen)
class LevelSelectionUI;

namespace Orvane::Common::UI {

class Config;
class GameplayUI;
class MainMenuUI;
class PopupUI;

// The app controller: one long-lived component at the root of every menu,
// overlay and popup. Reached only through Instance; a copy that comes with a
// later load of its scene destroys itself as it wakes, so events and
// listeners stay on the first one.
//
// Besides the start-up sequence it keeps the screen services every screen
// shares (the one popup, the waiting and loading overlays, the network check,
// the wallet display, the keyboard height) and the event hub below.
class HCUIManager : public engine::MonoBehaviour {
 public:
  // ---- class-wide --------------------------------------------------------
  static HCUIManager* Instance;
  // The offline edition: no accounts, content from the packed sheet, coins
  // computed on the device. A build setting (the launcher's --offline); like
  // every class-wide field it goes back to false with each new World, so set
  // it after making the World.
  static bool IsOfflineVersion;
  static engine::Event<engine::GameObject*> OnAskingNotificationPermission;
  static engine::Event<> OnConfigLoaded;
  static engine::Event<const Profile&> OnProfileLoaded;
  static bool IsAppOpenEventSent;
  // Height of the on-screen keyboard in screen pixels, or 0.
  static int KeyboardHeight();

  // ---- the screens and services it holds ---------------------------------
  MainMenuUI* mainMenuUI = nullptr;
  GameplayUI* gameplayUI = nullptr;
  LevelSelectionUI* levelSelectionUI = nullptr;
  PopupUI* popupUI = nullptr;
  Config* config = nullptr;
  engine::GameObject* waitingScreen = nullptr;
  engine::GameObject* loadingScreen = nullptr;
  engine::Text* loadingText = nullptr;
  // Screens of later parts of the game, by their objects until their classes
  // exist. While one is not set, the buttons that open it only log.
  engine::GameObject* settingsUI = nullptr;
  engine::GameObject* shopUI = nullptr;
  engine::GameObject* profileUI = nullptr;
  engine::GameObject* lumoraUI = nullptr;
  engine::GameObject* aboutUI = nullptr;
  engine::GameObject* signInUI = nullptr;
  engine::GameObject* competitionManager = nullptr;
  engine::GameObject* levelCompleteUI = nullptr;
  engine::GameObject* levelFailUI = nullptr;

  // ---- event hub ---------------------------------------------------------
  engine::Event<> OnPlay;
  engine::Event<> OnRetryButtonPress;
  engine::Event<> OnLevelCompleteNextPress;
  engine::Event<float> OnLevelProgresUpdate;
  engine::Event<> OnCustomiseClose;
  engine::Event<float> OnUpdateMusicVolume;
  engine::Event<float> OnUpdateSFXVolume;
  engine::Event<> OnButtonSoundPlay;
  engine::Event<> OnAnonymousSignIn;
  engine::Event<> OnRegisterSuccessfulEvent;
  engine::Event<> OnLoginSuccessfulEvent;
  engine::Event<> OnLogout;
  engine::Event<> OnDeleteAccount;
  engine::Event<> OnCompetitionModePlay;
  engine::Event<bool> OnChangeGameSoundStatus;
  engine::Event<const std::map<std::string, std::int32_t>&> OnLevelComplete;
  engine::Event<const std::map<std::string, std::string>&> OnItemPurchased;
  engine::Event<const std::map<std::string, std::string>&> OnTokariBuy;
  engine::Event<> OnShowEd;
  engine::Event<bool> OnCloseEd;

  // ---- run-time ----------------------------------------------------------
  engine::WallClock::TimePoint lastTokenRefreshedTime{};

  // ---- the popup and the overlays ----------------------------------------
  // Shows the one popup (see PopupUI::ShowMessage). Pass "" as cancelText
  // for a one-button popup.
  void ShowMessage(const std::string& title, const std::string& message, const std::string& okText,
                   const std::string& cancelText, std::function<void(bool)> callback = nullptr);
  void SetLoadingScreen(bool status, const std::string& message);
  void ShowWaitingScreen(bool show);

  // True when the device can reach a network; otherwise shows the "Network
  // Error" popup and returns false.
  bool IsInternetConnected();
  // True for a registered account's token (always false offline for now).
  bool isLogIn() const;

  // ---- wallet display ----------------------------------------------------
  void UpdateCoins();
  void UpdateCoins(int coins);
  void UpdateTokari(int tokari);
  void UpdateLevelNumber(int level);

  // ---- screen changes ----------------------------------------------------
  // Shows the main menu in place of the in-race screen.
  void ShowMainMenu();
  void LevelComplete(int currentAmount, float multiplier, int level, float bossMultiplier);
  void LevelFail();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void StartUp();
  void OnConfigLoadedSuccessful();
  bool woke_ = false;
};

}  // namespace Orvane::Common::UI
