/*
 * Drives the competition screen: it loads data after sign-ins, posts requests and switches tabs,
 * badges and overlays. A sign-in event leads to OnLoad, which asks the individual standings to
 * check the competition and fetches the groups through APICall into groupsJson. APICall runs a
 * CompetitionRequest coroutine on this object and routes the answer to a success or a failure
 * callback. Instance is the shared way in from Awake to OnDestroy, and the listeners added in
 * Start are removed again in OnDestroy.
 */
#include "ui/competition/CompetitionManager.h"

#include "ui/shell/PopupUI.h"
#include "ui/shell/iOSBackHandler.h"
#include "common/auth/RefreshTokenHandler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"
#include "engine/ui/Image.h"
#include "ui/competition/CompetitionRequest.h"
#include "ui/competition/GroupStanding.h"
#include "ui/competition/Helper.h"
#include "ui/competition/IndividualStanding.h"
#include "ui/shell/HCUIManager.h"
#include "ui/shell/UiKit.h"

namespace Orvane::Common::UI {

using engine::json::Json;

CompetitionManager* CompetitionManager::Instance = nullptr;

namespace {
engine::StaticReset reset([] { CompetitionManager::Instance = nullptr; });

void SetShown(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}
}  // namespace

void CompetitionManager::Awake() {
  // The first instance keeps the slot. A second one leaves it alone here, and OnDestroy empties it
  // just for its holder.
  if (!Instance) Instance = this;
}

void CompetitionManager::Start() {
  using Orvane::Common::Authentication::RefreshTokenHandler;
  RefreshTokenHandler::OnRefreshToken.AddListener(this, [this] { OnLoad(); });
  if (auto* hc = HCUIManager::Instance) {
    hc->OnLoginSuccessfulEvent.AddListener(this, [this] { OnLoad(); });
    hc->OnRegisterSuccessfulEvent.AddListener(this, [this] { OnLoad(); });
    hc->OnAnonymousSignIn.AddListener(this, [this] { OnLoad(); });
  }
  // The player's own row needs the profile's user id; a profile that comes
  // after the rows marks them again.
  HCUIManager::OnProfileLoaded.AddListener(this, [this](const Profile&) {
    if (indivialStanding) indivialStanding->MarkOwnRowAgain();
  });
  ShowWaitingScreen(true);
}

void CompetitionManager::OnDestroy() {
  // These two events are static and can outlive this object, so they are released even when
  // HCUIManager::Instance is already gone; their lambdas hold a raw this.
  Orvane::Common::Authentication::RefreshTokenHandler::OnRefreshToken.RemoveListener(this);
  HCUIManager::OnProfileLoaded.RemoveListener(this);
  if (auto* hc = HCUIManager::Instance) {
    hc->OnLoginSuccessfulEvent.RemoveListener(this);
    hc->OnRegisterSuccessfulEvent.RemoveListener(this);
    hc->OnAnonymousSignIn.RemoveListener(this);
  }
  if (Instance == this) Instance = nullptr;
}

void CompetitionManager::OnLoad() {
  if (indivialStanding) indivialStanding->CheckCompetition(this);
  // No failure callback is given: a failed request leaves groupsJson with its earlier content.
  APICall(GROUPS_URL, Json::object(), [this](const std::string& text) {
    auto body = Helper::ReadObject(text);
    if (!body) engine::Log::Error("The competition groups could not be read");
    // An answer without the list counts as no groups.
    groupsJson = body ? Helper::ArrayOf(*body, "competition_groups") : Json::array();
    SortGroups(groupsJson);
  });
}

// Bubble sort: after a pass the smallest remaining group has sunk to the end, so the next pass
// stops one earlier. The strict < never swaps equal groups. Member counts 2, 5, 5, 9 become 5, 5,
// 9, 2, then 5, 9, 5, 2, then 9, 5, 5, 2. Writing pass + 1 < size avoids subtracting from an
// unsigned zero when the list is empty.
void CompetitionManager::SortGroups(Json& groups) {
  auto members = [](const Json& g) { return static_cast<int>(Helper::ArrayOf(g, "users").size()); };
  for (size_t pass = 0; pass + 1 < groups.size(); ++pass) {
    for (size_t i = 0; i + 1 < groups.size() - pass; ++i) {
      if (members(groups[i]) < members(groups[i + 1])) std::swap(groups[i], groups[i + 1]);
    }
  }
}

void CompetitionManager::APICall(const std::string& path, Json jo, std::function<void(const std::string&)> onSuccess,
                                 std::function<void(const std::string&)> onFailure) {
  // The answer can come after this object is destroyed. Then self gives null and neither callback
  // runs, which matters because callbacks such as the one in OnLoad capture a raw this.
  engine::Ref<CompetitionManager> self(this);
  StartCoroutine(CompetitionRequest::Post(
      path, std::move(jo),
      [self, onSuccess = std::move(onSuccess), onFailure = std::move(onFailure)](const CompetitionAnswer& a) {
        if (!self.get()) return;
        if (a.success) {
          if (onSuccess) onSuccess(a.text);
          return;
        }
        if (auto* hc = HCUIManager::Instance) hc->ShowWaitingScreen(false);
        // Status 0 means that no HTTP status was received, so there is no server text to take a
        // reason from.
        const std::string reason = a.status == 0 ? std::string("Could not reach the server")
                                                 : CompetitionRequest::ErrorText(a, "Please try again");
        if (onFailure) onFailure(reason);
      }));
}

// The back key (Escape on the desktop) closes the screen, unless the
// popup above it has the key.
void CompetitionManager::Update() {
  if (!leaderboard || !leaderboard->activeInHierarchy()) return;
  if (!Orvane::Common::UI::iOSBackHandler::BackPressed()) return;
  auto* hc = HCUIManager::Instance;
  if (hc && hc->popupUI && hc->popupUI->isShown()) return;
  Back();
}

void CompetitionManager::Back() { SetShown(leaderboard, false); }

void CompetitionManager::ShowLeaderboard() {
  SetShown(leaderboard, true);
  ShowTab("individual");
}

void CompetitionManager::PlayNow() {
  // The screen closes before the event goes out, since a listener such as CompetitionGame switches
  // the menu off and loads the race scene.
  Back();
  if (auto* hc = HCUIManager::Instance) hc->OnCompetitionModePlay.Invoke();
}

void CompetitionManager::ShowTab(const std::string& name) {
  // Any name but "groups" opens the individual tab, so tab holds one of two values.
  tab = name == "groups" ? "groups" : "individual";
  SetShown(individualTab, tab == "individual");
  SetShown(groupTab, tab == "groups");
  // The open tab's button stands out; the other one is dimmed.
  for (auto [button, open] :
       {std::pair{individualTabButton, tab == "individual"}, std::pair{groupTabButton, tab == "groups"}}) {
    if (auto* image = button ? button->GetComponent<engine::Image>() : nullptr) {
      // The closed tab greyer, but dark enough for its white letters (6 : 1).
      image->color = open ? uikit::theme::kButton : engine::Color{0.30f, 0.36f, 0.55f, 1};
    }
  }
}

void CompetitionManager::UpdateTimeSprite(bool isCompetition) {
  if (timerSprite) timerSprite->sprite = isCompetition ? competitionTimeSprite : noCompetitionSprite;
  SetShown(timerText, isCompetition);
  SetShown(noCompetitionText, !isCompetition);
}

void CompetitionManager::ShowWaitingScreen(bool shown) { SetShown(waitingScreen, shown); }

std::string CompetitionManager::GetOrdinalSuffix(int num) {
  const std::string text = std::to_string(num);
  auto endsWith = [&text](const char* tail) {
    const std::string t(tail);
    return text.size() >= t.size() && text.compare(text.size() - t.size(), t.size(), t) == 0;
  };
  // Tested first, because these take "th" although they end in 1, 2 or 3: 112 gives "th", while 22
  // gives "nd" and 101 gives "st".
  if (endsWith("11") || endsWith("12") || endsWith("13")) return "th";
  if (endsWith("1")) return "st";
  if (endsWith("2")) return "nd";
  if (endsWith("3")) return "rd";
  return "th";
}

}  // namespace Orvane::Common::UI
