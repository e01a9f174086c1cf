/*
 * Shows the result of a finished competition game, posts the score to the economy service and
 * fills in the best score from its answer. OnGameEnd starts the request, OnReportAnswer completes
 * it, and reportState records how far that got. Both exits hide the popup and lead back to the
 * menu.
 */
#include "ui/competition/GameEndPopup.h"

#include "common/api/WebRequest.h"
#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "ui/competition/Helper.h"
#include "ui/shell/HCUIManager.h"
#include "ui/shell/MainMenuUI.h"

namespace Orvane::Common::UI {

namespace {
void ShowAll(const std::vector<engine::GameObject*>& objects, bool shown) {
  for (auto* go : objects) {
    if (go) go->SetActive(shown);
  }
}
}  // namespace

void GameEndPopup::OnGameEnd(int score) {
  // These stay hidden until OnReportAnswer accepts an answer; otherwise a second game would open
  // with the objects revealed after the first.
  ShowAll(noCompetitonObjects, false);
  if (messageText) messageText->text = score != 0 ? "Good Job!" : "Better Luck Next time!";
  if (pointsText) pointsText->text = std::to_string(score);
  gameObject()->SetActive(true);
  reportState = "not sent";
  auto* hc = HCUIManager::Instance;
  // The popup is already visible here, so offline or logged-out players still see their score
  // while reportState stays "not sent".
  if (!hc || !hc->IsInternetConnected() || !hc->isLogIn() || !hc->webRequest) return;
  // PROGRESS_PATH starts with a slash, so trailing ones are dropped: a base ending in "/v1//"
  // becomes "/v1" and joins with a single slash.
  std::string base = engine::Settings::GetString(ECONOMY_BASE_URL_SETTING);
  while (!base.empty() && base.back() == '/') base.pop_back();
  hc->ShowWaitingScreen(true);
  reportState = "sent";
  engine::Ref<GameEndPopup> self(this);
  hc->webRequest->PostRequest(base + PROGRESS_PATH, Orvane::Common::API::Form{{"score", std::to_string(score)}},
                              [self](const std::string& text) {
                                if (auto* hc = HCUIManager::Instance) hc->ShowWaitingScreen(false);
                                if (auto* popup = self.get()) popup->OnReportAnswer(text);
                              });
}

void GameEndPopup::OnReportAnswer(const std::string& text) {
  auto body = Helper::ReadObject(text);
  // Anything but a clear acceptance with the best score leaves the best hidden.
  if (!body || !body->contains("error") || !(*body)["error"].is_boolean() || (*body)["error"].get<bool>() ||
      !body->contains("data") || !(*body)["data"].is_object() || !Helper::Has((*body)["data"], "score")) {
    reportState = "refused";
    return;
  }
  const auto& data = (*body)["data"];
  reportState = "answered";
  if (bestPointsText) bestPointsText->text = Helper::TextOf(data, "score");
  if (Helper::Has(data, "group_score") && groupPointsText) groupPointsText->text = Helper::TextOf(data, "group_score");
  ShowAll(noCompetitonObjects, true);
}

void GameEndPopup::TryAgain() {
  gameObject()->SetActive(false);
  auto* hc = HCUIManager::Instance;
  if (!hc) return;
  // The race scene of the competition game gives way to the menu.
  if (world().activeScene() != "Menu") world().LoadScene("Menu");
  hc->ShowMainMenu();
  hc->OnLevelCompleteNextPress.Invoke();
  hc->OnButtonSoundPlay.Invoke();
}

void GameEndPopup::BackToCompetition() {
  // TryAgain has to run first, since the competition press acts on the main menu it brings up.
  TryAgain();
  if (auto* hc = HCUIManager::Instance; hc && hc->mainMenuUI) hc->mainMenuUI->OnCompetitionPress();
}

}  // namespace Orvane::Common::UI
