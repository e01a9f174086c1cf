/*
 * Runs the bonus round between a finished level and the menu. While the needle swings, Update
 * shows the figure it would give; a press fixes the range, and a second later the advert is asked
 * for through OnShowEd. OnEdClose then pays Tokari if the advert was watched and leads to
 * CreditCoins, which sends the chosen range to the service and stores the balances it answers.
 * Callbacks that may outlive the screen hold an engine::Ref and check it.
 */
#include "ui/economy/LevelCompleteEdUI.h"

#include "common/api/WebRequest.h"
#include "common/persistence/PrefsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/content/APIManager.h"
#include "game/content/PendingCoins.h"
#include "ui/economy/Config.h"
#include "ui/economy/GuageNeedle.h"
#include "ui/economy/LevelCompleteUI.h"
#include "ui/shell/HCUIManager.h"

namespace Orvane::Common::UI {

using Orvane::Common::PersistentStorage::PrefsManager;

namespace {
void SetActive(engine::GameObject* go, bool active) {
  if (go) go->SetActive(active);
}
}  // namespace

// Restores the state before a press, since an earlier round leaves the stop button hidden and
// isStopped set.
void LevelCompleteEdUI::OnEnable() {
  SetActive(nextLevelTextButton, false);
  SetActive(nextButton, false);
  SetActive(tapToStop, true);
  SetActive(coinsButton, true);
  if (coinsButton) coinsButton->transform()->SetLocalScale({1, 1, 1});
  isStopped = false;
  StartCoroutine(ShowSkipLinkLater());
  // Registered with this as owner, so that OnDisable can remove it and a closed screen does not
  // react to adverts shown elsewhere.
  if (auto* hc = HCUIManager::Instance) hc->OnCloseEd.AddListener(this, [this](bool isEd) { OnEdClose(isEd); });
}

void LevelCompleteEdUI::OnDisable() {
  if (auto* hc = HCUIManager::Instance) hc->OnCloseEd.RemoveListener(this);
}

engine::Routine LevelCompleteEdUI::ShowSkipLinkLater() {
  co_await engine::WaitForSeconds(kSkipLinkSeconds);
  SetActive(nextLevelTextButton, true);
}

// An index outside the table, or an empty table, gives no bonus, so the figure falls back to the
// level's coins alone.
int LevelCompleteEdUI::BonusAt(int index) const {
  return index >= 0 && index < static_cast<int>(rewardCoins.size()) ? rewardCoins[static_cast<size_t>(index)] : 0;
}

void LevelCompleteEdUI::Update() {
  // After a stop the text must stay as OnEdButtonPress wrote it. Until then it follows the needle:
  // 14 level coins with the needle in a range worth 50 read 64.
  if (isStopped || !guageNeedle || !buttonCoinsText) return;
  buttonCoinsText->text = std::to_string(BonusAt(guageNeedle->RangeIndex()) + levelCoins);
}

void LevelCompleteEdUI::Show(int coins) {
  gameObject()->SetActive(true);
  if (coinsText) coinsText->text = std::to_string(coins);
  levelCoins = coins;
  advertWatched_ = false;
}

void LevelCompleteEdUI::OnEdButtonPress() {
  // Later presses are ignored, so one round asks for one advert and keeps its first choice.
  if (isStopped) return;
  isStopped = true;
  guageIndex = guageNeedle ? guageNeedle->Stop() : 0;
  if (buttonCoinsText) buttonCoinsText->text = std::to_string(BonusAt(guageIndex) + levelCoins);
  if (coinsButton) coinsButton->transform()->SetLocalScale({1, 1, 1});
  StartCoroutine(ShowAdvertLater());
}

engine::Routine LevelCompleteEdUI::ShowAdvertLater() {
  co_await engine::WaitForSeconds(kAdvertAfterSeconds);
  if (auto* hc = HCUIManager::Instance) hc->OnShowEd.Invoke();
  engine::Debug::Log("Show eds called");
}

// An unwatched advert still earns the bonus and goes straight to CreditCoins. A watched one
// credits only after the reward box has called back.
void LevelCompleteEdUI::OnEdClose(bool isEd) {
  advertWatched_ = isEd;
  if (!isEd) {
    CreditCoins();
    return;
  }
  auto* hc = HCUIManager::Instance;
  engine::Ref<LevelCompleteEdUI> self(this);
  auto paid = [self] {
    engine::Debug::Log("OnEd Closed");
    PrefsManager::AddTokari(kWatchedTokari);
    // The Tokari are added even if the screen has gone by now; the bonus request is sent only
    // while it still exists.
    if (auto* screen = self.get()) screen->CreditCoins();
  };
  if (hc) {
    hc->RewardBoxAnimationWithTokari(kWatchedTokari, paid);
  } else {
    paid();
  }
}

// The buttons change before the manager is checked, so the player gets a way on even when no
// request can be sent.
void LevelCompleteEdUI::CreditCoins() {
  SetActive(nextLevelTextButton, false);
  SetActive(tapToStop, false);
  SetActive(coinsButton, false);
  SetActive(nextButton, true);
  auto* hc = HCUIManager::Instance;
  if (!hc || !hc->webRequest) return;
  hc->ShowWaitingScreen(true);
  // A watched advert's Tokari are shown at once and paid by the service with
  // the bonus, whose answer then gives the Tokari balance.
  const engine::json::Json body = {{"game_id", Config::commonConfig.game_id.value_or("")},
                                   {"user_choice", guageIndex + 1},
                                   {"advert_watched", advertWatched_}};
  engine::Ref<LevelCompleteEdUI> self(this);
  hc->webRequest->PostRequest(APIManager::EconomyUrl(ADVERT_BONUS_PATH), body.dump(), [self](const std::string& text) {
    // Lowered before the answer is examined, because the early returns below would otherwise leave
    // the waiting screen up.
    if (auto* manager = HCUIManager::Instance) manager->ShowWaitingScreen(false);
    // Parsing without exceptions gives a non-object for unreadable text. A missing error field
    // counts as an error, so only an explicit false lets the balances change.
    auto answer = engine::json::Json::parse(text, nullptr, false);
    if (!answer.is_object() || answer.value("error", true) != false) return;
    auto data = answer.find("data");
    if (data == answer.end() || !data->is_object() || !data->contains("coins") || !(*data)["coins"].is_number_integer())
      return;
    const auto version = data->find("balance_version");
    // The service's figure replaces the stored coins instead of being added to them; version -1
    // says that none was sent.
    PrefsManager::SetCoins(PendingCoins::Answered(
        (*data)["coins"].get<int>(),
        version != data->end() && version->is_number_integer() ? version->get<long long>() : -1));
    const auto tokari = data->find("tokari");
    if (tokari != data->end() && tokari->is_number_integer()) PrefsManager::SetTokari(tokari->get<int>());
    // The level's coins grow into the bonus figure.
    LevelCompleteEdUI* screen = self.get();
    // Only the display needs the screen. The balances above are stored even if it was destroyed
    // while waiting.
    if (screen && screen->coinsText && screen->buttonCoinsText) screen->coinsText->text = screen->buttonCoinsText->text;
  });
}

void LevelCompleteEdUI::NextLevelButtonPress() {
  if (levelComplete) levelComplete->OnNextButtonPress();
}

}  // namespace Orvane::Common::UI
