#include "ui/shell/HCUIManager.h"

#include <chrono>
#include <cmath>

#include "common/analytics/EventsManager.h"
#include "common/api/NetworkError.h"
#include "common/auth/AnonymousLogin.h"
#include "common/auth/DeleteUserAndRaiseEvent.h"
#include "common/auth/DeleteUserRequestReceiver.h"
#include "common/auth/DeleteUserReturnData.h"
#include "common/auth/EmailLoginRequestReceiver.h"
#include "common/auth/LoginReturnData.h"
#include "common/auth/RefreshTokenHandler.h"
#include "common/auth/RegisterRequestReceiver.h"
#include "common/auth/RegisterReturnData.h"
#include "common/auth/ResetPasswordRequestReceiver.h"
#include "common/auth/ResetPasswordReturnData.h"
#include "common/auth/UserAuthenticationToken.h"
#include "common/auth/UsernameLoginRequestReceiver.h"
#include "common/persistence/FileManager.h"
#include "common/persistence/PrefsManager.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/StaticReset.h"
#include "engine/core/TouchScreenKeyboard.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "engine/web/Url.h"
#include "engine/web/WebSystem.h"
#include "game/content/APIManager.h"
#include "game/content/PendingCoins.h"
#include "ui/account/AccountRecoveryUI.h"
#include "ui/account/AccountWipe.h"
#include "ui/account/GrownUpCheck.h"
#include "ui/account/ProfileItems.h"
#include "ui/account/SignInUI.h"
#include "ui/account/SignUpUI.h"
#include "ui/competition/GroupStanding.h"
#include "ui/economy/Config.h"
#include "ui/economy/LevelCompleteUI.h"
#include "ui/economy/RewardBoxAnimation.h"
#include "ui/economy/TokariAnimation.h"
#include "ui/onboarding/FTUEManager.h"
#include "ui/profile/ProfileAPI.h"
#include "ui/profile/ProfileUI.h"
#include "ui/shell/GameplayUI.h"
#include "ui/shell/GeoCountry.h"
#include "ui/shell/MainMenuUI.h"
#include "ui/shell/PopupUI.h"

namespace Orvane::Common::UI {

using Orvane::Common::Analytics::EventsManager;
using Orvane::Common::Authentication::RefreshTokenHandler;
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

constexpr const char* kDeeplinkKey = "deeplink";
constexpr auto kTokenFreshness = std::chrono::minutes(50);

void SetText(engine::Text* t, const std::string& s) {
  if (t) t->text = s;
}
void Show(engine::Component* c, bool show) {
  if (c) c->gameObject()->SetActive(show);
}

std::vector<std::string> SplitKeepingEmpty(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return parts;
}

// Right after a login the bear wears what the account bought last (its items
// came with the profile; the guest's choice went with the wipe).
void WearAccountItems() {
  const auto& gameName = Config::commonConfig.game_name;
  if (!ProfileAPI::profileJson || !gameName) return;
  try {
    ProfileItems::Apply(engine::json::Json::parse(*ProfileAPI::profileJson), *gameName, true);
  } catch (const std::exception&) {
    engine::Debug::LogError("The profile's items could not be read; the device keeps its own");
  }
}

}  // namespace

// ---- life cycle ---------------------------------------------------------------

void HCUIManager::Awake() {
  // A copy that comes with a later load of the menu scene removes itself; the
  // first controller, its listeners and its screens live on.
  if (Instance && Instance != this) {
    world().Destroy(gameObject());
    return;
  }
  Instance = this;
  world().DontDestroyOnLoad(gameObject());
  if (config && apiData) apiData->GameName = config->gameName;
  RefreshTokenHandler::isOfflineVersion = IsOfflineVersion;
  PrefsManager::initialize();
  lastTokenRefreshedTime = engine::WallClock::Now();
  woke_ = true;
}

void HCUIManager::OnEnable() {
  if (!woke_) return;
  using namespace Orvane::Common::Authentication;
  PrefsManager::OnCoinsUpdate.AddListener(this, [this](std::int32_t coins) { UpdateCoins(coins); });
  PrefsManager::OnTokariUpdate.AddListener(this, [this](std::int32_t tokari) { UpdateTokari(tokari); });
  OnConfigLoaded.AddListener(this, [this] { OnConfigLoadedSuccessful(); });
  OnProfileLoaded.AddListener(this, [this](const Profile& p) { OnProfileLoad(p); });
  OnAnonymousSignIn.AddListener(this, [this] { OnAnonymousLogin(); });
  RefreshTokenHandler::OnRefreshToken.AddListener(this, [this] { OnRefreshToken(); });
  if (ftueManager) {
    ftueManager->OnLogin.AddListener(this, [this] { OnFTUELogin(); });
    ftueManager->OnFTUEend.AddListener(this, [this] { OnFTUEend(); });
  }
  if (auto* r = registerRequestReceiver) {
    r->OnRegisterSuccessfulEvent.AddListener(this, [this](const RegisterReturnData& d) { OnRegisterSuccessful(d); });
    r->OnRegisterFailEvent.AddListener(this, [this](const API::NetworkError& e) { OnRegisterFail(e); });
  }
  if (auto* r = emailLoginRequestReceiver) {
    r->OnLoginSuccessfullEvent.AddListener(this, [this](const LoginReturnData& d) { OnLoginSuccessful(d); });
    r->OnLoginFailEvent.AddListener(this, [this](const API::NetworkError& e) { OnLoginFail(e); });
  }
  if (auto* r = usernameLoginRequestReceiver) {
    r->OnLoginSuccessfullEvent.AddListener(this, [this](const LoginReturnData& d) { OnLoginSuccessful(d); });
    r->OnLoginFailEvent.AddListener(this, [this](const API::NetworkError& e) { OnLoginFail(e); });
  }
  if (auto* r = resetPasswordRequestReceiver) {
    r->OnResetPasswordSuccessfullEvent.AddListener(
        this, [this](const ResetPasswordReturnData& d) { OnResetPasswordSuccess(d); });
    r->OnResetPasswordFailEvent.AddListener(this, [this](const API::NetworkError& e) { OnResetPasswordFail(e); });
  }
  if (auto* r = deleteUserRequestReceiver) {
    r->OnDeleteUserSuccessfulEvent.AddListener(this,
                                               [this](const DeleteUserReturnData& d) { DeleteAccountSuccessful(d); });
    r->OnDeleteUserFailEvent.AddListener(this, [this](const API::NetworkError& e) { DeleteAccountFail(e); });
  }
}

void HCUIManager::OnDisable() {
  PrefsManager::OnCoinsUpdate.RemoveListener(this);
  PrefsManager::OnTokariUpdate.RemoveListener(this);
  OnConfigLoaded.RemoveListener(this);
  OnProfileLoaded.RemoveListener(this);
  OnAnonymousSignIn.RemoveListener(this);
  RefreshTokenHandler::OnRefreshToken.RemoveListener(this);
  if (ftueManager) {
    ftueManager->OnLogin.RemoveListener(this);
    ftueManager->OnFTUEend.RemoveListener(this);
  }
  if (auto* r = registerRequestReceiver) {
    r->OnRegisterSuccessfulEvent.RemoveListener(this);
    r->OnRegisterFailEvent.RemoveListener(this);
  }
  if (auto* r = emailLoginRequestReceiver) {
    r->OnLoginSuccessfullEvent.RemoveListener(this);
    r->OnLoginFailEvent.RemoveListener(this);
  }
  if (auto* r = usernameLoginRequestReceiver) {
    r->OnLoginSuccessfullEvent.RemoveListener(this);
    r->OnLoginFailEvent.RemoveListener(this);
  }
  if (auto* r = resetPasswordRequestReceiver) {
    r->OnResetPasswordSuccessfullEvent.RemoveListener(this);
    r->OnResetPasswordFailEvent.RemoveListener(this);
  }
  if (auto* r = deleteUserRequestReceiver) {
    r->OnDeleteUserSuccessfulEvent.RemoveListener(this);
    r->OnDeleteUserFailEvent.RemoveListener(this);
  }
}

void HCUIManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void HCUIManager::Start() {
  if (Instance != this) return;
  StartUp();
}

void HCUIManager::OnApplicationFocus(bool hasFocus) {
  if (Instance != this || !hasFocus || IsOfflineVersion) return;
  if (isLogIn()) EventsManager::SesstionStart(this);
  CheckReshreshToken();
}

// ---- the start-up ---------------------------------------------------------------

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
    LookUpCountry();
  }
  if (!IsAppOpenEventSent) {
    IsAppOpenEventSent = true;
    EventsManager::OnEventWithEmptyFields("app-open");
  }
}

void HCUIManager::LookUpCountry() {
  SetLoadingScreen(true, "Loading info...");
  BeginStep(Step::Country, [this] { LookUpCountry(); });
  if (!geoCountry) {
    OnCountryKnown(engine::WallClock::LocalZone().id);
    return;
  }
  engine::Ref<HCUIManager> self(this);
  geoCountry->GetCountyCode([self](const std::string& code) {
    if (auto* hc = self.get()) hc->OnCountryKnown(code);
  });
}

// Step A: the country is known (the time-zone id when the lookup failed).
void HCUIManager::OnCountryKnown(const std::string& countryCode) {
  if (step_ != Step::Country) return;  // a late answer of a lookup run again
  EventsManager::countryCode = countryCode;
  Authenticate();
}

void HCUIManager::Authenticate() {
  const bool stored = userAuthenticationToken && userAuthenticationToken->IsUserLoggedIn();
  SetLoadingScreen(true, stored ? "Reauthenticating..." : "Authenticating...");
  BeginStep(Step::Authenticate, [this] { Authenticate(); });
  if (!IsInternetConnected()) {
    StepFailed();
    return;
  }
  if (!stored) {
    SignInAnonymously();
    return;
  }
  if (!refreshTokenHandler) {
    StepFailed();
    return;
  }
  SetText(refreshTokenHandler->messageText.get(), "");
  engine::Ref<HCUIManager> self(this);
  refreshTokenHandler->RefreshToken([self](bool refreshed) {
    if (auto* hc = self.get()) hc->OnStartUpRefresh(refreshed);
  });
}

// Step B. Only a definite refusal by the identity provider logs the player
// out: a server that is down, slow or failing (no answer, a 5xx) must never
// cost the player their account and files, so then the token stays and the
// player may try again.
void HCUIManager::OnStartUpRefresh(bool refreshed) {
  if (step_ != Step::Authenticate) return;
  if (refreshed) {
    EndStep();
    SetLoadingScreen(true, "Loading config...");
    LoadConfigStep();
    return;
  }
  if (LastRefreshWasRefused()) {
    EndStep();
    engine::Debug::LogWarning("The stored sign-in was refused; continuing as a new player");
    Logout();
    return;
  }
  // A server that answered (set up for another game, failing) is no network fault.
  const std::string reason = refreshTokenHandler ? refreshTokenHandler->lastFailureMessage : "";
  if (reason.empty()) {
    ShowMessage("Network Error", "Check your internet connection", "OK", "");
  } else {
    ShowMessage("Failed", reason, "OK", "");
  }
  StepFailed();
}

bool HCUIManager::LastRefreshWasRefused() const {
  return refreshTokenHandler && refreshTokenHandler->lastRefreshRefused;
}

void HCUIManager::SignInAnonymously() {
  BeginStep(Step::Authenticate, [this] {
    SetLoadingScreen(true, "Authenticating...");
    if (IsInternetConnected()) {
      SignInAnonymously();
    } else {
      StepFailed();
    }
  });
  if (!anonymousLogin) {
    StepFailed();
    return;
  }
  engine::Ref<HCUIManager> self(this);
  anonymousLogin->AnonymousSignIn(
      [self] {
        if (auto* hc = self.get()) hc->OnAnonymousSignIn.Invoke();
      },
      [self] {
        auto* hc = self.get();
        if (hc && hc->step_ == Step::Authenticate) hc->StepFailed();
      });
}

// Step C.
void HCUIManager::OnAnonymousLogin() {
  EndStep();
  // A refusal of the old sign-in shown on the overlay is history now.
  if (refreshTokenHandler) SetText(refreshTokenHandler->messageText.get(), "");
  SetLoadingScreen(true, "Loading config...");
  LoadConfigStep();
}

void HCUIManager::LoadConfigStep() {
  BeginStep(Step::Config, [this] {
    SetLoadingScreen(true, "Loading config...");
    LoadConfigStep();
  });
  if (!config) {
    StepFailed();
    return;
  }
  engine::Ref<HCUIManager> self(this);
  config->LoadConfig([self] {
    // The overlay shows the reason the configuration gave.
    auto* hc = self.get();
    if (hc && hc->step_ == Step::Config) hc->StepFailed();
  });
}

// Step D.
void HCUIManager::OnConfigLoadedSuccessful() {
  if (IsOfflineVersion) return;  // the offline edition loads no profile
  // Only the start-up's own loads lead on to the profile.
  if (step_ != Step::Config) return;
  EndStep();
  SetLoadingScreen(true, "Loading profile...");
  LoadProfileStep();
}

void HCUIManager::LoadProfileStep() {
  BeginStep(Step::Profile, [this] {
    SetLoadingScreen(true, "Loading profile...");
    LoadProfileStep();
  });
  if (!IsInternetConnected() || !profileUI) {
    StepFailed();
    return;
  }
  engine::Ref<HCUIManager> self(this);
  profileUI->InitializeProfile(
      [self](const Profile& profile) {
        if (auto* hc = self.get()) hc->OnProfileKnown(profile);
      },
      [self] {
        // Refused, or no profile at all yet: the overlay stays and waits.
        auto* hc = self.get();
        if (hc && hc->step_ == Step::Profile) hc->StepFailed();
      });
}

// Step E.
void HCUIManager::OnProfileKnown(const Profile& profile) {
  if (step_ != Step::Profile) return;  // a late answer of a step run again
  EndStep();
  EventsManager::userID = profile.userId;
  if (config) EventsManager::gameName = config->gameName;
  EventsManager::OnEvent("app-initialised");
  SetLoadingScreen(false, "Loading...");
  if (isLogIn()) {
    EventsManager::SesstionStart(this);
    FinishStartUp();
    CheckForDeeplink();
    return;
  }
  CheckFirstTimeFlow();
}

void HCUIManager::CheckFirstTimeFlow() {
  SetLoadingScreen(true, "Loading rewards...");
  BeginStep(Step::Rewards, [this] { CheckFirstTimeFlow(); });
  if (!ftueManager) {
    OnFtueDecision(false);
    return;
  }
  engine::Ref<HCUIManager> self(this);
  ftueManager->CheckCountry([self](bool showFtue) {
    if (auto* hc = self.get()) hc->OnFtueDecision(showFtue);
  });
}

// Step F.
void HCUIManager::OnFtueDecision(bool showFtue) {
  if (step_ != Step::Rewards) return;
  EndStep();
  SetLoadingScreen(false, "Loading rewards...");
  FinishStartUp();
  if (showFtue && ftueManager) {
    ftueManager->gameObject()->SetActive(true);
    ftueManager->Show();
    return;
  }
  EventsManager::SesstionStart(this);
  CheckForDeeplink();
  AskForNotificationPermission(gameObject());
}

void HCUIManager::FinishStartUp() { startUpDone_ = true; }

void HCUIManager::OnFTUELogin() {
  if (ftueManager) ftueManager->gameObject()->SetActive(false);
  if (signInUI) signInUI->ShowSignInUIFromFTUE();
  OnButtonSoundPlay.Invoke();
}

void HCUIManager::OnFTUEend() {
  EventsManager::SesstionStart(this);
  Show(signInUI, false);
}

// ---- failed steps and "Try again" ----------------------------------------------

void HCUIManager::BeginStep(Step step, std::function<void()> retry) {
  step_ = step;
  retry_ = std::move(retry);
  if (tryAgainButton) tryAgainButton->SetActive(false);
}

void HCUIManager::EndStep() {
  step_ = Step::None;
  if (tryAgainButton) tryAgainButton->SetActive(false);
}

void HCUIManager::StepFailed() {
  // The overlay keeps the text of the failed step (or the reason a service
  // wrote there); the player can run the step again.
  engine::Debug::LogWarning("A start-up step failed; the player can try again");
  if (tryAgainButton) tryAgainButton->SetActive(true);
}

bool HCUIManager::waitingForRetry() const { return tryAgainButton && tryAgainButton->activeSelf(); }

void HCUIManager::OnTryAgainButtonPress() {
  if (tryAgainButton) tryAgainButton->SetActive(false);
  OnButtonSoundPlay.Invoke();
  auto retry = retry_;
  if (retry) retry();
}

// ---- profile ------------------------------------------------------------------------

void HCUIManager::OnProfileLoad(const Profile& profile) {
  EventsManager::userID = profile.userId;
  try {
    // The service keeps one coin balance per game of the maker under one
    // account; the device's balance follows the service's.
    if (ProfileAPI::profileJson) {
      const auto data = engine::json::Json::parse(*ProfileAPI::profileJson);
      const auto& gameName = Config::commonConfig.game_name;
      if (gameName && data.is_object() && data.contains("coinsList")) {
        const auto& coinsList = data.at("coinsList");
        const std::string member = *gameName + "_coins";
        if (coinsList.is_object() && coinsList.contains(member))
          // with the coins of reports it has not confirmed yet still shown
          PrefsManager::SetCoins(PendingCoins::WithWaiting(coinsList.at(member).get<std::int32_t>()));
      }
      // and owns what the service kept for it (what this device bought stays)
      if (gameName) ProfileItems::Apply(data, *gameName, false);
    }
    PrefsManager::SetTokari(profile.orvanes);
    if (mainMenuUI) mainMenuUI->UpdateRewardButtonStatus();
  } catch (const std::exception&) {
    // The parser's message would quote the profile: say only what failed.
    engine::Debug::LogError("The profile's balances could not be read; the device keeps its own");
  }
}

// ---- token freshness ------------------------------------------------------------------

void HCUIManager::CheckReshreshToken() {
  if (!refreshTokenHandler || leavingAccount_) return;
  // Whole milliseconds: clock noise far below that must not decide whether
  // exactly 50 minutes have passed.
  const auto since = std::chrono::round<std::chrono::milliseconds>(engine::WallClock::Now() - lastTokenRefreshedTime);
  if (since <= kTokenFreshness) return;
  // Focus, coins and the profile all ask; the refresh on its way answers them all.
  if (refreshTokenHandler->IsRefreshing()) return;
  ++freshnessRefreshes_;
  refreshTokenHandler->RefreshToken(nullptr);
}

void HCUIManager::OnRefreshToken() {
  engine::Debug::Log("Token Refreshed");
  lastTokenRefreshedTime = engine::WallClock::Now();
}

// ---- accounts ------------------------------------------------------------------------

void HCUIManager::Logout() { LeaveAccount("Logging out"); }

void HCUIManager::LeaveAccount(const std::string& loadingText) {
  SetLoadingScreen(true, loadingText);
  // The wipe changes the balances, and a balance change may refresh the
  // token: with the old account's token, whose answer would come back over
  // the new anonymous one. No refresh starts until the wipe is done.
  leavingAccount_ = true;
  AccountWipe::ForgetAccount(userAuthenticationToken);
  // The competition group the player belonged to goes with the account.
  GroupStanding::myGroupID.clear();
  leavingAccount_ = false;
  if (mainMenuUI) mainMenuUI->UpdateLoginStatus();
  SignInAnonymously();
  Show(profileUI, false);
  Show(signInUI, true);
  OnLogout.Invoke();
}

void HCUIManager::DeleteAccount() {
  engine::Ref<HCUIManager> self(this);
  ShowMessage("Delete Account?", "This action can not be undone", "Yes", "No, not yet", [self](bool yes) {
    if (!self || !yes) return;
    // A grown-up confirms before anything is erased.
    GrownUpCheck::Ask([self] {
      auto* hc = self.get();
      if (!hc) return;
      hc->ShowWaitingScreen(true);
      if (hc->deleteUserAndRaiseEvent) hc->deleteUserAndRaiseEvent->DeleteUser();
    });
  });
}

void HCUIManager::AccountProfileFailed(const std::string& title) {
  ShowWaitingScreen(false);
  ShowMessage(title, "Your account is ready, but its profile could not be loaded. Please try again.", "OK", "");
}

void HCUIManager::OnRegisterSuccessful(const Orvane::Common::Authentication::RegisterReturnData& payload) {
  ShowWaitingScreen(false);
  if (payload.error) {
    ShowMessage("Registration Failed", payload.message, "OK", "");
    return;
  }
  // What the anonymous player earned stays with the new account.
  ShowMainMenu();
  if (!profileUI) return;
  ShowWaitingScreen(true);
  engine::Ref<HCUIManager> self(this);
  profileUI->InitializeProfile(
      [self](const Profile&) {
        auto* hc = self.get();
        if (!hc) return;
        if (hc->mainMenuUI) hc->mainMenuUI->UpdateLoginStatus();
        hc->OnRegisterSuccessfulEvent.Invoke();
        Show(hc->signUpUI, false);
      },
      [self] {
        if (auto* hc = self.get()) hc->AccountProfileFailed("Registration");
      });
}

void HCUIManager::OnRegisterFail(const Orvane::Common::API::NetworkError& error) {
  ShowWaitingScreen(false);
  ShowMessage("Registration Failed", error.errorPayload.message, "OK", "");
}

void HCUIManager::OnLoginSuccessful(const Orvane::Common::Authentication::LoginReturnData& payload) {
  ShowWaitingScreen(false);
  if (payload.error) {
    ShowMessage("Login Failed", payload.message, "OK", "");
    return;
  }
  // The device takes the account's balances and progress (they come with its
  // profile and the XP service); the guest's go, the player's settings stay.
  AccountWipe::ForgetGuestProgress();
  ShowMainMenu();
  ShowWaitingScreen(true);
  if (!profileUI) return;
  engine::Ref<HCUIManager> self(this);
  profileUI->InitializeProfile(
      [self](const Profile&) {
        auto* hc = self.get();
        if (!hc) return;
        WearAccountItems();
        hc->OnLoginSuccessfulEvent.Invoke();
        if (hc->mainMenuUI) hc->mainMenuUI->UpdateLoginStatus();
        Show(hc->signInUI, false);
      },
      [self] {
        auto* hc = self.get();
        if (!hc) return;
        hc->ShowWaitingScreen(false);
        hc->ShowMessage("Login Failed", "Signed in, but the profile could not be loaded. Please try again.", "OK", "");
      });
}

void HCUIManager::OnLoginFail(const Orvane::Common::API::NetworkError& error) {
  ShowWaitingScreen(false);
  const std::string& message = error.errorPayload.message;
  ShowMessage("Login Failed", message.empty() ? "We could not reach the game's server. Please try again." : message,
              "OK", "");
}

void HCUIManager::OnResetPasswordSuccess(const Orvane::Common::Authentication::ResetPasswordReturnData& payload) {
  ShowWaitingScreen(false);
  // Answered either way: the screen says the same whether or not the address
  // has an account.
  if (!payload.error) engine::Debug::Log("Reset Password email sent");
  if (accountRecoveryUI) accountRecoveryUI->RequestSuccess();
}

void HCUIManager::OnResetPasswordFail(const Orvane::Common::API::NetworkError& error) {
  ShowWaitingScreen(false);
  if (!accountRecoveryUI) return;
  // A refusal by the service (too many tries) is an answer too; only a
  // request that got none is a network problem.
  if (error.code != 0) {
    accountRecoveryUI->RequestSuccess();
  } else {
    accountRecoveryUI->RequestFailed();
  }
}

void HCUIManager::DeleteAccountSuccessful(const Orvane::Common::Authentication::DeleteUserReturnData& data) {
  ShowWaitingScreen(false);
  if (data.error) {
    engine::Debug::LogWarning("Account deletion refused: " + data.message);
    ShowMessage("Failed", data.message, "OK", "");
    return;
  }
  LeaveAccount("Loading...");
  ShowMessage("Success", "Account deleted successfully", "OK", "");
  OnDeleteAccount.Invoke();
}

void HCUIManager::DeleteAccountFail(const Orvane::Common::API::NetworkError& error) {
  ShowWaitingScreen(false);
  engine::Debug::Log(error.message);
  const std::string& message = error.errorPayload.message;
  ShowMessage("Failed", message.empty() ? "We could not reach the game's server. Please try again." : message, "OK",
              "");
}

void HCUIManager::AskForNotificationPermission(engine::GameObject* callerObject) {
  OnAskingNotificationPermission.Invoke(callerObject);
}

// ---- deep links -------------------------------------------------------------------------

void HCUIManager::CheckForDeeplink() {
  if (!engine::PlayerPrefs::HasKey(kDeeplinkKey)) return;
  const std::string text = engine::PlayerPrefs::GetString(kDeeplinkKey, "");
  engine::PlayerPrefs::DeleteKey(kDeeplinkKey);  // a link is acted on once
  deeplinkPath = SplitKeepingEmpty(text, '/');
  auto& first = (*deeplinkPath)[0];
  if (mainMenuUI) {
    if (first == "lumora") {
      mainMenuUI->OnLumoraButtonPress();
    } else if (first == "competition") {
      mainMenuUI->OnCompetitionPress();
    } else if (first == "shop") {
      mainMenuUI->OnCustomiseButtonPress();
    }
  }
  first = "";
}

bool HCUIManager::CheckDeeplinkPath(int index, const std::string& key) {
  if (!deeplinkPath || index < 0 || index >= static_cast<int>(deeplinkPath->size())) return false;
  auto& segment = (*deeplinkPath)[static_cast<size_t>(index)];
  if (segment != key) return false;
  segment = "";
  return true;
}

// ---- screen services ------------------------------------------------------------------------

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

bool HCUIManager::isLogIn() const { return userAuthenticationToken && userAuthenticationToken->IsRegisteredUser(); }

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
  if (profileUI && profileUI->coinsText) profileUI->coinsText->text = std::to_string(coins);
  // The level-complete screen comes later.
}

void HCUIManager::UpdateCoins(int coins) {
  if (mainMenuUI) SetText(mainMenuUI->coinsText, std::to_string(coins));
  if (gameplayUI) SetText(gameplayUI->coinsText, std::to_string(coins));
  CheckReshreshToken();
}

void HCUIManager::UpdateTokari(int tokari) {
  if (mainMenuUI) SetText(mainMenuUI->tokariText, std::to_string(tokari));
  if (profileUI && profileUI->tokariText) profileUI->tokariText->text = std::to_string(tokari);
}

void HCUIManager::SetTokariAnimation(int toAdd, std::function<void()> callback, bool skipCoinsAnimation, float x,
                                     float y) {
  TokariAnimation::Play(toAdd, std::move(callback), skipCoinsAnimation, x, y);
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
  if (levelCompleteUI) {
    levelCompleteUI->SetActive(true);
    if (auto* screen = levelCompleteUI->GetComponent<LevelCompleteUI>()) {
      screen->SetLevelCompleteCoins(currentAmount, multiplier, level, bossMultiplier);
    }
  }
  engine::Debug::Log("Level complete: " + std::to_string(currentAmount) + " coins, x" + std::to_string(multiplier) +
                     ", level " + std::to_string(level) + ", boss x" + std::to_string(bossMultiplier));
}

void HCUIManager::RewardBoxAnimationWithTokari(int tokariToAdd, std::function<void()> callback) {
  if (!rewardBox) {
    SetTokariAnimation(tokariToAdd, std::move(callback));
    return;
  }
  rewardBox->Show([tokariToAdd, callback = std::move(callback)]() mutable {
    if (auto* hc = Instance) hc->SetTokariAnimation(tokariToAdd, std::move(callback));
  });
}

void HCUIManager::LevelFail() {
  Show(gameplayUI, false);
  if (levelFailUI) levelFailUI->SetActive(true);
  engine::Debug::Log("Level failed");
}

}  // namespace Orvane::Common::UI
