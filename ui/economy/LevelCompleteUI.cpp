/*
 * Shows what a level earned and decides where the player goes next. SetLevelCompleteCoins either
 * has the service verify the amount, hiding the screen until the answer comes, or works it out and
 * adds it on the device. Both routes leave the result in levelCoins and raise OnLevelComplete.
 * NextPress later hands levelCoins to the advert screen or leaves through OnNextButtonPress, which
 * the back key also uses.
 */
#include "ui/economy/LevelCompleteUI.h"

#include <cmath>

#include "common/persistence/PrefsManager.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/content/PendingCoins.h"
#include "ui/economy/LevelCompleteEdUI.h"
#include "ui/economy/VerifyCoins.h"
#include "ui/shell/HCUIManager.h"
#include "ui/shell/iOSBackHandler.h"

namespace Orvane::Common::UI {

using Orvane::Common::PersistentStorage::PrefsManager;

namespace {
void SetText(engine::Text* t, const std::string& text) {
  if (t) t->text = text;
}
}  // namespace

std::string LevelCompleteUI::Factor(float value) { return engine::json::ShortestText(value); }

// Truncating after each product matters: 5 items with multiplier 0.5 give 7.5, cut to 7, and a
// boss multiplier of 2 makes 14, where a single cut at the end would give 15. A boss multiplier of
// 0 or less skips the second step.
int LevelCompleteUI::OfflineCoins(int currentAmount, float multiplier, float bossMultiplier) {
  const float m = multiplier + 1;
  int coins = static_cast<int>(std::trunc(static_cast<float>(currentAmount) * m));
  if (bossMultiplier > 0) coins = static_cast<int>(std::trunc(static_cast<float>(coins) * bossMultiplier));
  return coins;
}

void LevelCompleteUI::OnEnable() {
  // OnNextButtonPress switches off only this object, so an advert screen left switched on beneath
  // it would reappear with the next level.
  if (levelCompleteEd) levelCompleteEd->gameObject()->SetActive(false);
}

void LevelCompleteUI::Update() {
  if (iOSBackHandler::BackPressed()) OnNextButtonPress();
}

void LevelCompleteUI::ShowScaled(bool shown) {
  // Hides by scale and leaves the object active, so Update keeps running and the back key works
  // while an answer is awaited.
  transform()->SetLocalScale(shown ? engine::Vector3(1, 1, 1) : engine::Vector3(0, 0, 0));
}

void LevelCompleteUI::SetLevelCompleteCoins(int currentAmount, float multiplier, int level, float bossMultiplier) {
  auto* hc = HCUIManager::Instance;
  // An online game without a verifyCoins component falls through to the device's own calculation.
  if (!HCUIManager::IsOfflineVersion && hc && hc->verifyCoins) {
    hc->ShowWaitingScreen(true);
    ShowScaled(false);
    engine::Ref<LevelCompleteUI> self(this);
    hc->verifyCoins->CalculateCoins(
        level, currentAmount, bossMultiplier > 0, [self, currentAmount, level](const Coin& answer) {
          auto* manager = HCUIManager::Instance;
          if (manager) manager->ShowWaitingScreen(false);
          LevelCompleteUI* screen = self.get();
          if (!screen) return;
          screen->ShowScaled(true);
          SetText(screen->bossMultiplierText, answer.boss_multiplier > 0 ? "x" + Factor(answer.boss_multiplier) : "");
          SetText(screen->coinsCaluclationText, std::to_string(currentAmount));
          // The service's multiplier is shown as sent, whereas the offline route adds 1 first.
          SetText(screen->multiplierText, " x " + Factor(answer.multiplier));
          SetText(screen->levelCalculatedCoinText, std::to_string(answer.added_coins));
          // A failed verification (all zero) keeps the balance the player had.
          if (!answer.IsFailure()) PrefsManager::SetCoins(PendingCoins::Answered(answer.coins, answer.balance_version));
          // After a failed verification this is 0, and the event below is still raised, with score
          // 0.
          screen->levelCoins = answer.added_coins;
          if (manager) manager->OnLevelComplete.Invoke({{"level", level}, {"score", answer.added_coins}, {"type", 1}});
        });
    return;
  }
  const float m = multiplier + 1;
  const int coins = OfflineCoins(currentAmount, multiplier, bossMultiplier);
  // The multiplier that was used, not a fixed "x2".
  SetText(bossMultiplierText, bossMultiplier > 0 ? "x" + Factor(bossMultiplier) : "");
  SetText(coinsCaluclationText, std::to_string(currentAmount));
  SetText(multiplierText, " x " + Factor(m));
  SetText(levelCalculatedCoinText, std::to_string(coins));
  // Here the earnings are added to the balance. The online route overwrites it instead, because
  // the service answers with the new total.
  PrefsManager::AddCoins(coins);
  levelCoins = coins;
  if (hc) hc->OnLevelComplete.Invoke({{"level", level}, {"score", coins}, {"type", 1}});
}

void LevelCompleteUI::NextPress() {
  const bool reachable = engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
  // The advert screen needs the service for its bonus, so the offline edition, a lost network or a
  // missing screen goes straight to the menu.
  if (!HCUIManager::IsOfflineVersion && reachable && levelCompleteEd) {
    levelCompleteEd->Show(levelCoins);
    return;
  }
  OnNextButtonPress();
}

void LevelCompleteUI::OnNextButtonPress() {
  gameObject()->SetActive(false);
  if (auto* hc = HCUIManager::Instance) {
    hc->ShowMainMenu();
    hc->OnLevelCompleteNextPress.Invoke();
    hc->OnButtonSoundPlay.Invoke();
  }
}

}  // namespace Orvane::Common::UI
