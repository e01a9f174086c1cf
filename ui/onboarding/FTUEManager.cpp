/*
 * Decides whether the first-time flow has anything to offer, then moves the player through its
 * pages and reports how it ended. CheckCountry comes first: it posts the platform and country to
 * the backend, and the RewardRequest coroutine stores the returned list and answers yes or no.
 * Show then opens the logo page, and ShowPage keeps one page up at a time. Closing, finishing and
 * a successful sign-in all pass through HideFlow before they raise OnFTUEend, so its listeners
 * find the flow already hidden.
 */
#include "ui/onboarding/FTUEManager.h"

#include "common/analytics/EventsManager.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/MainLoop.h"
#include "engine/core/Settings.h"
#include "engine/core/StaticReset.h"
#include "engine/core/WallClock.h"
#include "engine/platform/UrlOpener.h"
#include "engine/web/WebRequest.h"
#include "ui/account/GrownUpCheck.h"
#include "ui/onboarding/RewardsLocalize.h"
#include "ui/hub/LumoraUI.h"
#include "ui/shell/GeoCountry.h"
#include "ui/account/CreateAccountUI.h"
#include "ui/shell/HCUIManager.h"

namespace Orvane::Common::UI {

using Orvane::Common::Analytics::EventsManager;

engine::Event<> FTUEManager::OnFTUEend;
engine::Event<> FTUEManager::OnFTUEstart;
engine::Event<> FTUEManager::OnLogin;
engine::Event<> FTUEManager::OnAskForNotificationPermission;

namespace {
// The events are static and do not go away with a flow object, so their listeners have to be
// cleared here. A new static event in this class needs its own line.
engine::StaticReset reset([] {
  FTUEManager::OnFTUEend.RemoveAllListeners();
  FTUEManager::OnFTUEstart.RemoveAllListeners();
  FTUEManager::OnLogin.RemoveAllListeners();
  FTUEManager::OnAskForNotificationPermission.RemoveAllListeners();
});

void SetShown(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}
}  // namespace

// Picks the object that runs the reward coroutine: the one set, then the app controller, then the
// flow itself. The flow is usually hidden when rewards are asked for, so it comes last. It is
// returned without a check, which is why CheckCountry tests the result again.
engine::MonoBehaviour* FTUEManager::Host() {
  if (auto* host = routineHost.get(); host && host->isActiveAndEnabled()) return host;
  if (HCUIManager::Instance && HCUIManager::Instance->isActiveAndEnabled()) return HCUIManager::Instance;
  return this;
}

void FTUEManager::CheckCountry(std::function<void(bool)> action) {
  // Every platform but iOS is reported as "android", desktop included.
  platform = engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer ? "ios" : "android";
  // Without a known country the time zone's id is sent in the same field, so countryCode does not
  // always hold a country code.
  countryCode = GeoCountry::CountryCode.empty() ? engine::WallClock::LocalZone().id : GeoCountry::CountryCode;
  std::string base = engine::Settings::GetString(BACKEND_URL_SETTING);
  while (!base.empty() && base.back() == '/') base.pop_back();
  engine::json::Json body = engine::json::Json::object();
  body["platform"] = platform;
  body["countryCode"] = countryCode;
  auto* host = Host();
  if (base.empty() || !host->isActiveAndEnabled()) {
    engine::Log::Error("No main backend to ask for onboarding rewards");
    // Handed to the main loop instead of called here, so the caller does not hear the answer while
    // it is still inside CheckCountry.
    engine::MainLoop::Post([action = std::move(action)] {
      if (action) action(false);
    });
    return;
  }
  host->StartCoroutine(RewardRequest(base + REWARDS_PATH, body.dump(), std::move(action)));
}

// The parameters are taken by value because the coroutine outlives the call that started it;
// references to the caller's strings would dangle after the first wait.
engine::Routine FTUEManager::RewardRequest(std::string url, std::string body, std::function<void(bool)> action) {
  // The coroutine may run on another object and go on after the flow is destroyed. After the wait
  // the flow is reached only through this reference, not through `this`.
  engine::Ref<FTUEManager> self(this);
  auto request = engine::WebRequest::PostRaw(std::move(url), std::move(body), "application/json");
  // The completion callback is empty because the loop below polls for the end, once a frame.
  request->SendWebRequest([](engine::WebRequest&) {});
  while (!request->isDone()) co_await engine::NextFrame();
  if (request->result() != engine::WebRequestResult::Success) {
    engine::Log::Error("Onboarding rewards request failed: " + request->error());
    if (action) action(false);
    co_return;
  }
  const std::string& text = request->text();
  // "[]", "{}" or nothing: no rewards, and nothing worth reading.
  if (text.size() <= 2) {
    if (action) action(false);
    co_return;
  }
  bool show = false;
  // Malformed JSON, a value that is not a list and a vanished flow all end in the same catch, and
  // the caller hears false. "[ ]" is three characters long, so it gets past the length test above,
  // but it parses to an empty list and also gives false.
  try {
    auto list = engine::json::Json::parse(text);
    if (!list.is_array()) throw std::runtime_error("the onboarding rewards are not a list");
    auto* flow = self.get();
    if (!flow) throw std::runtime_error("the first-time flow is gone");
    flow->rewardsJson = list;
    if (flow->rewardsLocalize) flow->rewardsLocalize->SetRewards(flow->rewardsJson);
    show = !list.empty();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Could not read the onboarding rewards: ") + e.what());
    show = false;
  }
  // Called outside the try block, so an exception from the caller's own code is not logged as
  // unreadable rewards.
  if (action) action(show);
}

// The order is part of the contract: CurrentPage returns an index into this list, from 0 for the
// logo to 4 for the countdown.
std::vector<engine::GameObject*> FTUEManager::Pages() const {
  return {logoUI, welcomeUI, surprizeUI, notificationUI, countdownUI};
}

void FTUEManager::Show() {
  // A flow shown again (after a logout) starts over on its logo page, with
  // its close button back.
  ShowPage(logoUI);
  SetShown(countdownUI, false);
  SetShown(crossButton, true);
  gameObject()->SetActive(true);
  EventsManager::OnEvent("FTUE-start");
  OnFTUEstart.Invoke();
}

// The target is skipped while the others are hidden, so a page already showing is not switched off
// and on again. A null page hides them all.
void FTUEManager::ShowPage(engine::GameObject* page) {
  for (auto* p : Pages()) {
    if (p && p != page) p->SetActive(false);
  }
  SetShown(page, true);
}

// Pages are switched off one by one as well as with their parent; otherwise the old page would
// still be marked active when the flow is next shown.
void FTUEManager::HideFlow() {
  for (auto* go : otherScreens) SetShown(go, false);
  SetShown(crossButton, false);
  gameObject()->SetActive(false);
}

void FTUEManager::OnClose() {
  HideFlow();
  EventsManager::OnEvent("FTUE-close");
  OnFTUEend.Invoke();
}

void FTUEManager::OnEnd() {
  HideFlow();
  EventsManager::OnEvent("FTUE-end");
  OnFTUEend.Invoke();
}

// The permission question goes out after the end event, when the flow is already hidden. An answer
// then only switches pages inside the hidden flow, and Show puts those back.
void FTUEManager::OnLoginSuccess() {
  HideFlow();
  EventsManager::OnEvent("FTUE-signin-success");
  EventsManager::OnEvent("FTUE-end");
  OnFTUEend.Invoke();
  AskForNotificationPermission();
}

void FTUEManager::OnSignUpSuccess() { EventsManager::OnEvent("FTUE-signup-success"); }

// The flow is not hidden here but in OnLoginSuccess, so a sign-in that is given up leaves the
// player where they were. Without an app controller the event is still raised.
void FTUEManager::OnLoginPress() {
  auto* hc = HCUIManager::Instance;
  if (hc && !hc->signInUI) {
    // Leaving the flow for a sign-in screen that is not there would leave
    // the player on the bare menu: the flow stays up until it exists.
    engine::Debug::Log("First-time flow: sign in pressed (no sign-in screen yet)");
    return;
  }
  OnLogin.Invoke();
}

void FTUEManager::OnSignUpPress() {
  auto* hc = HCUIManager::Instance;
  if (!hc || !hc->createAccountUI) {
    engine::Debug::Log("First-time flow: sign up pressed (no account screen in this edition)");
    return;
  }
  // The flow stays behind the account screen, which draws above it.
  hc->createAccountUI->gameObject()->SetActive(true);
}

void FTUEManager::OnTermsOfService() { OnPrivacyPolicy(); }

void FTUEManager::OnPrivacyPolicy() {
  // Copied into the callback below, which may run after this method has returned.
  std::string url = engine::Settings::GetString(PRIVACY_URL_SETTING);
  if (url.empty()) {
    engine::Log::Warning("No privacy page address in the settings");
    return;
  }
  // An outside page, like the hub's links: only after the grown-up check.
  GrownUpCheck::Ask([url] { engine::platform::UrlOpener::OpenURL(url); });
}

void FTUEManager::OpenHubApp() {
  // The hub app's store link, after the grown-up check; the flow stays up.
  auto* hub = engine::World::current() ? engine::World::current()->FindObjectOfType<LumoraUI>(true) : nullptr;
  if (hub) {
    hub->OpenHubAppLink();
    return;
  }
  // With no hub screen in the world, the link comes from the catalogue by name; if no entry
  // matches, the button does nothing.
  for (const auto& game : OVGame::Catalogue()) {
    if (game.gameName == OVGame::HUB_APP_NAME) LumoraUI::Open(game, /*logAddress=*/false);
  }
}

// Does not change the page itself. The flow's object goes along with the question, and the
// countdown page follows when ReceiveMessage gets "OnPermissionEnd".
void FTUEManager::AskForNotificationPermission() {
  if (auto* hc = HCUIManager::Instance) {
    hc->AskForNotificationPermission(gameObject());
  } else {
    HCUIManager::OnAskingNotificationPermission.Invoke(gameObject());
  }
}

void FTUEManager::OnPermissionEnd() {
  SetShown(notificationUI, false);
  SetShown(countdownUI, true);
}

void FTUEManager::ReceiveMessage(const std::string& message) {
  if (message == "OnPermissionEnd") OnPermissionEnd();
}

bool FTUEManager::IsShown() const { return gameObject()->activeInHierarchy(); }

// A page keeps its own active flag while a parent is hidden, so IsShown is tested first.
int FTUEManager::CurrentPage() const {
  if (!IsShown()) return -1;
  auto pages = Pages();
  for (size_t i = 0; i < pages.size(); ++i) {
    if (pages[i] && pages[i]->activeSelf()) return static_cast<int>(i);
  }
  return -1;
}

// The flag records that a listener was really added, since the controller may be absent now and
// present when the flow is disabled.
void FTUEManager::OnEnable() {
  if (auto* hc = HCUIManager::Instance) {
    hc->OnRegisterSuccessfulEvent.AddListener(this, [this] { OnSignUpSuccess(); });
    listeningForSignUp_ = true;
  }
}

void FTUEManager::OnDisable() {
  if (!listeningForSignUp_) return;
  if (auto* hc = HCUIManager::Instance) hc->OnRegisterSuccessfulEvent.RemoveListener(this);
  listeningForSignUp_ = false;
}

}  // namespace Orvane::Common::UI
