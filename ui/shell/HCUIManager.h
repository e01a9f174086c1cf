#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/WallClock.h"
#include "ui/profile/Profile.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class LevelSelectionUI;

namespace Orvane::Common::API {
class APIDataSO;
class NetworkError;
}  // namespace Orvane::Common::API

namespace Orvane::Common::Authentication {
class AnonymousLogin;
class DeleteUserAndRaiseEvent;
class DeleteUserRequestReceiver;
class EmailLoginRequestReceiver;
class RefreshTokenHandler;
class RegisterRequestReceiver;
class ResetPasswordRequestReceiver;
class UserAuthenticationToken;
class UsernameLoginRequestReceiver;
struct DeleteUserReturnData;
struct LoginReturnData;
struct RegisterReturnData;
struct ResetPasswordReturnData;
}  // namespace Orvane::Common::Authentication

namespace Orvane::Common::UI {

class AccountRecoveryUI;
class Config;
class CreateAccountUI;
class ConsumeCoins;
class FTUEManager;
class GameEndPopup;
class ForceUpdateUI;
class GameplayUI;
class GeoCountry;
class MainMenuUI;
class PopupUI;
class ProfileAPI;
class ProfileUI;
class SignInUI;
class SignUpUI;
class RewardBoxAnimation;
class TokariExchange;
class VerifyCoins;
class WebRequest;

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
  // All of them live on the app controller's object or below it, so they
  // last as long as the controller.
  MainMenuUI* mainMenuUI = nullptr;
  GameplayUI* gameplayUI = nullptr;
  LevelSelectionUI* levelSelectionUI = nullptr;
  PopupUI* popupUI = nullptr;
  Config* config = nullptr;
  ForceUpdateUI* forceUpdateUI = nullptr;
  ProfileAPI* profileAPI = nullptr;
  ProfileUI* profileUI = nullptr;
  GeoCountry* geoCountry = nullptr;
  FTUEManager* ftueManager = nullptr;
  // The economy's calls: a level end's coins, a purchase, a Tokari exchange.
  VerifyCoins* verifyCoins = nullptr;
  ConsumeCoins* consumeCoins = nullptr;
  TokariExchange* tokariExchange = nullptr;
  RewardBoxAnimation* rewardBox = nullptr;
  // The picture every coin on screen shows (CoinSprite).
  std::string coinSprite = "coin";
  // The bearer-token requests to full addresses (scores, XP, coins).
  WebRequest* webRequest = nullptr;
  std::shared_ptr<Orvane::Common::API::APIDataSO> apiData;
  Orvane::Common::Authentication::UserAuthenticationToken* userAuthenticationToken = nullptr;
  Orvane::Common::Authentication::RefreshTokenHandler* refreshTokenHandler = nullptr;
  Orvane::Common::Authentication::AnonymousLogin* anonymousLogin = nullptr;
  Orvane::Common::Authentication::RegisterRequestReceiver* registerRequestReceiver = nullptr;
  Orvane::Common::Authentication::EmailLoginRequestReceiver* emailLoginRequestReceiver = nullptr;
  Orvane::Common::Authentication::UsernameLoginRequestReceiver* usernameLoginRequestReceiver = nullptr;
  Orvane::Common::Authentication::ResetPasswordRequestReceiver* resetPasswordRequestReceiver = nullptr;
  Orvane::Common::Authentication::DeleteUserRequestReceiver* deleteUserRequestReceiver = nullptr;
  Orvane::Common::Authentication::DeleteUserAndRaiseEvent* deleteUserAndRaiseEvent = nullptr;
  engine::GameObject* waitingScreen = nullptr;
  engine::GameObject* loadingScreen = nullptr;
  engine::Text* loadingText = nullptr;
  // The loading overlay's "Try again": shown when a start-up step has failed,
  // it runs that step again.
  engine::GameObject* tryAgainButton = nullptr;
  // Screens of later parts of the game, by their objects until their classes
  // exist. While one is not set, the buttons that open it only log.
  engine::GameObject* settingsUI = nullptr;
  engine::GameObject* shopUI = nullptr;
  engine::GameObject* lumoraUI = nullptr;
  engine::GameObject* aboutUI = nullptr;
  // The picture a reward shows while its own is not loaded (and after a logout).
  std::string placeHolder = "reward_placeholder";
  SignInUI* signInUI = nullptr;
  SignUpUI* signUpUI = nullptr;
  AccountRecoveryUI* accountRecoveryUI = nullptr;
  CreateAccountUI* createAccountUI = nullptr;
  engine::GameObject* competitionManager = nullptr;
  engine::GameObject* levelCompleteUI = nullptr;
  engine::GameObject* levelFailUI = nullptr;
  // The competition game's end (ui/competition): the group one for a player in a group.
  GameEndPopup* individualGameEndPopup = nullptr;
  GameEndPopup* groupGameEndPopup = nullptr;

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
  // The segments of the last deep link taken; "" once acted on.
  std::optional<std::vector<std::string>> deeplinkPath;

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
  // True for a registered account's token; false for an anonymous or
  // absent one.
  bool isLogIn() const;

  // ---- wallet display ----------------------------------------------------
  void UpdateCoins();
  void UpdateCoins(int coins);
  void UpdateTokari(int tokari);
  void UpdateLevelNumber(int level);
  // Plays the Tokari count-up from the stored balance to it + toAdd.
  void SetTokariAnimation(int toAdd, std::function<void()> callback = nullptr, bool skipCoinsAnimation = false,
                          float x = 0, float y = 0);

  // ---- screen changes ----------------------------------------------------
  // Shows the main menu in place of the in-race screen.
  void ShowMainMenu();
  void LevelComplete(int currentAmount, float multiplier, int level, float bossMultiplier);
  void LevelFail();
  // A competition race has ended with `score` (defined with the competitions).
  void OnCompetitionGameEnd(int score);
  // Opens the reward box; when it has opened, the Tokari count-up plays and
  // then the callback runs.
  void RewardBoxAnimationWithTokari(int tokariToAdd, std::function<void()> callback);

  // ---- accounts ----------------------------------------------------------
  // Wipes the device's wallet, forgets the token and continues as a new
  // anonymous player (the start-up from the configuration on follows).
  void Logout();
  // Asks first; the deletion starts when the player confirms.
  void DeleteAccount();
  // Refreshes the token when the last refresh is more than 50 minutes ago
  // (never while an account is being left: that refresh would carry the old
  // account's token).
  void CheckReshreshToken();
  // Raises OnAskingNotificationPermission; the push component answers the
  // caller with "OnPermissionEnd".
  void AskForNotificationPermission(engine::GameObject* callerObject);

  // ---- deep links ----------------------------------------------------------
  // Takes a pending link from the key-value store (once) and opens its screen.
  void CheckForDeeplink();
  // True, once, when the last link's segment at index is key.
  bool CheckDeeplinkPath(int index, const std::string& key);

  // ---- for the inspector ---------------------------------------------------
  // Refreshes started because the token had grown old (focus, coins).
  int freshnessRefreshes() const { return freshnessRefreshes_; }
  // Whether the start-up has reached its end (the first-time flow or the
  // menu) at least once in this process.
  bool startUpDone() const { return startUpDone_; }
  // Whether a failed start-up step waits for "Try again".
  bool waitingForRetry() const;
  // The "Try again" button's action: runs the failed step again.
  void OnTryAgainButtonPress();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool hasFocus) override;

 private:
  // The start-up steps that wait for a service.
  enum class Step { None, Country, Authenticate, Config, Profile, Rewards };

  void StartUp();
  void LookUpCountry();
  void OnCountryKnown(const std::string& countryCode);
  void Authenticate();
  void OnStartUpRefresh(bool refreshed);
  bool LastRefreshWasRefused() const;
  void SignInAnonymously();
  void OnAnonymousLogin();
  void LoadConfigStep();
  void OnConfigLoadedSuccessful();
  void LoadProfileStep();
  void OnProfileKnown(const Profile& profile);
  void CheckFirstTimeFlow();
  void OnFtueDecision(bool showFtue);
  void OnFTUELogin();
  void OnFTUEend();
  void OnProfileLoad(const Profile& profile);
  void OnRefreshToken();
  void FinishStartUp();

  // A step begins: its failure, which its service reports through a failure
  // callback, offers "Try again" with retry.
  void BeginStep(Step step, std::function<void()> retry);
  void EndStep();
  void StepFailed();

  void OnRegisterSuccessful(const Orvane::Common::Authentication::RegisterReturnData& payload);
  void OnRegisterFail(const Orvane::Common::API::NetworkError& error);
  void OnLoginSuccessful(const Orvane::Common::Authentication::LoginReturnData& payload);
  void OnLoginFail(const Orvane::Common::API::NetworkError& error);
  void OnResetPasswordSuccess(const Orvane::Common::Authentication::ResetPasswordReturnData& payload);
  void OnResetPasswordFail(const Orvane::Common::API::NetworkError& error);
  void DeleteAccountSuccessful(const Orvane::Common::Authentication::DeleteUserReturnData& data);
  void DeleteAccountFail(const Orvane::Common::API::NetworkError& error);
  // Logout and deletion: the device forgets the account, signs in as a new
  // anonymous player and the menu reloads through "splash".
  void LeaveAccount(const std::string& loadingText);
  // A login or registration whose profile could not be loaded.
  void AccountProfileFailed(const std::string& title);

  bool woke_ = false;
  Step step_ = Step::None;
  std::function<void()> retry_;
  int freshnessRefreshes_ = 0;
  bool startUpDone_ = false;
  bool leavingAccount_ = false;
};

}  // namespace Orvane::Common::UI
