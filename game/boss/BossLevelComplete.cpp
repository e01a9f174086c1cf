/*
 * Shows the result of a boss fight and leads on to a new fight or the menu. ShowWin and ShowLose
 * open the same screen, switch between its two messages and fill in the texts, taking the word
 * count from the fight manager. After a loss a coroutine holds the menu button back while its
 * label counts down. Coins may also arrive by event while the component is enabled, and then
 * replace the amount on screen.
 */
#include "game/boss/BossLevelComplete.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/boss/BossFightManager.h"
#include "game/content/APIManager.h"
#include "ui/shell/HCUIManager.h"

std::string BossLevelComplete::Ordinal(int n) {
  switch (n) {
    case 1:
      return "1st";
    case 2:
      return "2nd";
    case 3:
      return "3rd";
    default:
      return std::to_string(n) + "th";
  }
}

void BossLevelComplete::OnEnable() {
  if (APIManager* api = APIManager::Instance) {
    // Covers an amount that arrives after ShowWin has already written its own.
    api->OnCoinsCalculated.AddListener(this, [this](int coins) {
      if (coinsText) coinsText->text = std::to_string(coins);
    });
  }
}

void BossLevelComplete::OnDisable() {
  // The listener's lambda holds a raw this, so it must not stay registered once the component is
  // disabled.
  if (APIManager* api = APIManager::Instance) api->OnCoinsCalculated.RemoveListener(this);
}

bool BossLevelComplete::shown() const { return content && content->activeInHierarchy(); }

void BossLevelComplete::ShowScreen() {
  if (bg) bg->SetActive(true);
  if (content) content->SetActive(true);
}

namespace {
void SetLabel(engine::Button* button, const std::string& label) {
  // A button that is unset or has no text below it is left as it is.
  if (!button) return;
  if (auto* t = button->gameObject()->GetComponentInChildren<engine::Text>(true)) t->text = label;
}
}  // namespace

std::string BossLevelComplete::MenuLabel(int secondsLeft) {
  // Zero or less gives the plain label, so MenuLabel(0) is also the label of a button that is
  // ready.
  return secondsLeft > 0 ? "Menu in " + std::to_string(secondsLeft) : "Menu";
}

std::string BossLevelComplete::WordsLine(int words) {
  return "You typed " + std::to_string(words) + (words == 1 ? " word" : " words");
}

void BossLevelComplete::ShowWin(int amountToIncrease) {
  ShowScreen();
  win_ = true;
  if (loseMsg) loseMsg->SetActive(false);
  if (winMsg) winMsg->SetActive(true);
  if (coinsText) coinsText->text = std::to_string(amountToIncrease);
  const int words = bossFightManager ? bossFightManager->wordsTyped : 0;
  if (cheerText) cheerText->text = "Great typing! " + WordsLine(words) + ".";
  SetLabel(retryBtn, "Fight again");
  SetLabel(bossMenuBtn, MenuLabel(0));
}

void BossLevelComplete::ShowLose(int healthLeft, int numberOfFights) {
  ShowScreen();
  win_ = false;
  if (winMsg) winMsg->SetActive(false);
  if (loseMsg) loseMsg->SetActive(true);
  if (wordsText) wordsText->text = WordsLine(bossFightManager ? bossFightManager->wordsTyped : 0);
  // Counted from full health, so 500 left reads as 180. The 680 has to stay equal to
  // kFullBossHealth.
  if (healthText) healthText->text = "You took off " + std::to_string(680 - healthLeft) + " health";
  if (numberOfFightsText) numberOfFightsText->text = "This is your " + Ordinal(numberOfFights) + " fight";
  // Uses the same scale as the fight's life bar, one unit of width per point of health.
  if (health) health->SetSizeDelta({static_cast<float>(healthLeft), health->sizeDelta().y});
  SetLabel(retryBtn, "Try again");
  if (bossMenuBtn) {
    // Disabled before the coroutine starts, so the button cannot be pressed in between.
    bossMenuBtn->interactable = false;
    StartCoroutine(EnableMenuButton());
  }
}

engine::Routine BossLevelComplete::EnableMenuButton() {
  // The wait shows on the button, so it is never grey without a reason.
  for (int left = kMenuWaitSeconds; left > 0; --left) {
    // With a wait of 2 the label reads "Menu in 2", then "Menu in 1", a second each, before the
    // button is enabled.
    SetLabel(bossMenuBtn, MenuLabel(left));
    co_await engine::WaitForSeconds(1);
  }
  SetLabel(bossMenuBtn, MenuLabel(0));
  if (bossMenuBtn) bossMenuBtn->interactable = true;
}

// A new fight: the boss scene again, from its start.
void BossLevelComplete::Retry() { world().LoadScene(world().activeScene()); }

void BossLevelComplete::GoToScene() {
  world().LoadScene("splash");
  // The main menu is shown if its manager exists; otherwise loading the scene is all that happens.
  if (auto* hc = Orvane::Common::UI::HCUIManager::Instance) hc->ShowMainMenu();
}
