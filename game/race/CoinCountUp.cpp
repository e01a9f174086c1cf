/*
 * Counts up the coins of the latest reward report under the race results or the podium. Build
 * makes the panel with its rows of labels, and a separate watcher object that carries this
 * component. LateUpdate compares APIManager's report counter with the last one seen; a change
 * brings new lines and sets the clock to zero. The clock runs only while the panel may be seen,
 * and Show turns it into rows and amounts.
 */
#include "game/race/CoinCountUp.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/content/APIManager.h"
#include "game/race/GameManager.h"
#include "game/race/RaceResults.h"
#include "ui/shell/UiKit.h"

namespace {
constexpr float kRowHeight = 52;
constexpr float kTop = -585;  // canvas units from the centre: under the level bar
constexpr float kWidth = 900;
constexpr engine::Color kAmountColour{1.0f, 0.84f, 0.3f, 1};

bool Shown(engine::GameObject* go) { return go && go->activeInHierarchy(); }
}  // namespace

// Linear in time: 1000 coins show as 500 after 0.35 of the 0.7 seconds. From the full time on, the
// amount itself is returned, so the count ends on the exact figure.
long long CoinCountUp::ShownAmount(long long amount, float seconds) {
  if (seconds <= 0) return 0;
  if (seconds >= kSecondsPerLine) return amount;
  return static_cast<long long>(std::llround(static_cast<double>(amount) * seconds / kSecondsPerLine));
}

CoinCountUp* CoinCountUp::Build(engine::GameObject* canvas, GameManager* race) {
  auto& w = *engine::World::current();
  // The watcher is not on the panel, because the panel is switched off while hidden and its own
  // components would then get no LateUpdate to switch it on again.
  auto* holder = uikit::Node(w, "Coin Count Watcher", canvas->transform(), {0, 0}, {0, 0});
  auto* self = holder->AddComponent<CoinCountUp>();
  self->race = race;
  auto* panel = uikit::Node(w, "Coins Earned", canvas->transform(), {0, kTop}, {kWidth, kRowHeight});
  auto* rect = engine::RectTransform::Ensure(panel);
  // Pivot on the top edge, so a taller panel grows downwards from kTop.
  rect->SetPivot({0.5f, 1});
  auto* back = panel->AddComponent<engine::Image>();
  back->color = {0.09f, 0.13f, 0.32f, 0.94f};
  back->raycastTarget = false;
  for (int k = 0; k < kRows; ++k) {
    // Row centres lie 36, 88, 140 and so on below the top edge.
    const float y = -kRowHeight * (static_cast<float>(k) + 0.5f) - 10;  // from the top
    auto* reason = uikit::Label(w, "Coin Reason " + std::to_string(k + 1), panel->transform(), "",
                                {-kWidth / 2 + 30 + 300, y}, {600, kRowHeight}, 42);
    reason->alignment = engine::TextAnchor::MiddleLeft;
    reason->color = {1, 1, 1, 1};
    reason->raycastTarget = false;
    auto* amount = uikit::Label(w, "Coin Amount " + std::to_string(k + 1), panel->transform(), "",
                                {kWidth / 2 - 30 - 120, y}, {240, kRowHeight}, 42);
    amount->alignment = engine::TextAnchor::MiddleRight;
    amount->color = kAmountColour;
    amount->raycastTarget = false;
    // Counted from the panel's top, which stays put as the panel grows.
    for (engine::Text* t : {reason, amount}) {
      auto* r = engine::RectTransform::Ensure(t->gameObject());
      const engine::Vector2 at = r->anchoredPosition();
      r->SetAnchors({0.5f, 1}, {0.5f, 1});
      r->SetAnchoredPosition(at);
    }
    self->reasons.push_back(reason);
    self->amounts.push_back(amount);
  }
  panel->SetActive(false);
  self->panel = panel;
  return self;
}

void CoinCountUp::Start() {
  // Reports made before this race (the last one's) are not this race's.
  seenReports_ = APIManager::CoinReasonsMade();
}

// Three lines take 2.1 seconds. With nothing to count elapsed_ is -1 and this stays false, even
// though there are no lines.
bool CoinCountUp::Done() const {
  return elapsed_ >= 0 && elapsed_ >= kSecondsPerLine * static_cast<float>(lines_.size());
}

void CoinCountUp::LateUpdate() {
  if (!race || !panel) return;
  if (APIManager::CoinReasonsMade() != seenReports_) {
    seenReports_ = APIManager::CoinReasonsMade();
    lines_ = APIManager::LastCoinReasons();
    if (lines_.size() > 1) {
      long long total = 0;
      for (const CoinReason& l : lines_) total += l.amount;
      lines_.push_back({"Total", total});
    }
    // Rows are dropped from the front, so the total stays: six reasons and their total lose the
    // first two reasons, whose coins the total still includes.
    if (lines_.size() > static_cast<size_t>(kRows)) lines_.erase(lines_.begin(), lines_.end() - kRows);
    // The count starts from zero here but advances only once the panel is shown, so a report that
    // comes early is still counted before the player's eyes.
    elapsed_ = lines_.empty() ? -1 : 0;
  }
  // Under the race results, and under the podium after the last race.
  const bool resultsShown = race->raceResults && Shown(race->raceResults->transform()->parent()->gameObject());
  // Put away while the question after the race is asked.
  const bool questionUp = race->popupQuestion && race->popupQuestion->activeInHierarchy();
  const bool show = elapsed_ >= 0 && !questionUp && (resultsShown || race->podiumDisplayed);
  if (panel->activeSelf() != show) panel->SetActive(show);
  if (!show) return;
  if (!Done()) elapsed_ += engine::Time::deltaTime();
  Show();
}

// At 1.0 seconds the second line has begun (0.7) and the third (1.4) has not, so the panel is two
// rows high, 124 units with its margin.
void CoinCountUp::Show() {
  const size_t rows = lines_.size();
  // The panel grows with the lines as they come, never empty below them.
  size_t begun = 0;
  while (begun < rows && elapsed_ > kSecondsPerLine * static_cast<float>(begun)) ++begun;
  if (auto* rect = panel->GetComponent<engine::RectTransform>())
    rect->SetSizeDelta({kWidth, kRowHeight * static_cast<float>(std::max<size_t>(begun, 1)) + 20});
  for (size_t k = 0; k < reasons.size(); ++k) {
    const float since = elapsed_ - kSecondsPerLine * static_cast<float>(k);
    // A line appears when its count begins.
    const bool on = k < rows && since > 0;
    reasons[k]->gameObject()->SetActive(on);
    amounts[k]->gameObject()->SetActive(on);
    if (!on) continue;
    reasons[k]->text = lines_[k].reason;
    amounts[k]->text = "+" + std::to_string(ShownAmount(lines_[k].amount, since));
  }
}
