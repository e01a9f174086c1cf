/*
 * Turns the stored races into the progress screen. Enabling the screen calls Refresh, which
 * summarises the records, derives the weak keys and the practice sentence, then updates the
 * captions, the heat map and both charts. Plot redraws a chart from nothing, and PlaceKeys lays
 * the caps out for the chosen layout. Practise uses the sentence left by the last Refresh.
 */
#include "ui/progress/ProgressUI.h"

#include "ui/shell/HCUIManager.h"
#include "ui/shell/PopupUI.h"
#include "ui/shell/iOSBackHandler.h"
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/progress/PracticeRace.h"
#include "game/progress/RaceStatsBook.h"
#include "ui/shell/UiKit.h"

namespace Orvane::Common::UI {

namespace {
constexpr engine::Color kLine{0.20f, 0.45f, 0.92f, 1.0f};
constexpr engine::Color kAverage{0.95f, 0.55f, 0.10f, 1.0f};

// std::lround takes halves away from zero, so 41.5 becomes "42".
std::string Rounded(double v) { return std::to_string(static_cast<long long>(std::lround(v))); }
// Expects a fraction: 0.934 becomes 93.4 and then "93%".
std::string Percent(double v) { return Rounded(v * 100.0) + "%"; }
}  // namespace

void OpenProgressScreen() {
  if (auto* ui = ProgressUI::Instance.get()) ui->gameObject()->SetActive(true);
}

void ProgressUI::OnEnable() { Refresh(); }

// The back key (Escape on the desktop) closes the screen, unless the
// popup above it has the key.
void ProgressUI::Update() {
  if (!gameObject()->activeInHierarchy()) return;
  if (!Orvane::Common::UI::iOSBackHandler::BackPressed()) return;
  auto* hc = HCUIManager::Instance;
  if (hc && hc->popupUI && hc->popupUI->isShown()) return;
  Back();
}

void ProgressUI::Back() { gameObject()->SetActive(false); }

void ProgressUI::Practise() {
  // The sentence is empty as long as there are no weak keys, and then the screen stays open.
  if (practiceSentence_.empty()) return;
  gameObject()->SetActive(false);
  PracticeRace::Start(practiceSentence_);
}

// The order of the first steps matters: the weak keys come from the new summary, and the sentence
// from the new weak keys. Each text or button is updated only if its object still exists.
void ProgressUI::Refresh() {
  summary_ = progress::Summarise(RaceStatsBook::All());
  weakKeys_ = progress::WeakestKeys(summary_.keys);
  practiceSentence_ =
      weakKeys_.empty() ? std::string() : progress::WeakKeysSentence(PracticeRace::SheetSentences(), weakKeys_);

  PlaceKeys(keyboard_layout::Chosen());
  const bool none = summary_.wpm.empty();
  if (auto* t = emptyText.get()) t->gameObject()->SetActive(none);
  if (auto* t = wpmCaption.get()) {
    t->text = none ? "Speed (words a minute)"
                   : "Speed: your average (orange) is " + Rounded(summary_.averageWpm) + " words a minute";
  }
  if (auto* t = accuracyCaption.get()) {
    t->text =
        none ? "Keys right first time" : "Keys right first time: average (orange) " + Percent(summary_.averageAccuracy);
  }
  if (auto* t = bestText.get()) {
    t->text = summary_.best ? "Best race: " + Rounded(summary_.best->wpm) + " words a minute, " +
                                  Percent(summary_.best->accuracy) + " right"
                            : "";
  }
  if (auto* t = weakKeysText.get()) {
    std::string list;
    for (size_t i = 0; i < weakKeys_.size(); ++i) list += (i ? ", " : "") + weakKeys_[i];
    // There are three cases: no races gives an empty text, races without weak keys give praise,
    // and weak keys "e" and "r" give "Keys to practise: e, r".
    t->text = weakKeys_.empty() ? (none ? "" : "No weak keys yet: well done!") : "Keys to practise: " + list;
  }
  // Nothing to practise yet: no button, rather than a faint one.
  if (auto* b = practiceButton.get()) {
    b->interactable = !practiceSentence_.empty();
    b->gameObject()->SetActive(!practiceSentence_.empty());
  }

  for (const auto& k : summary_.keys) {
    auto it = keyImages.find(k.key);
    if (it == keyImages.end() || !it->second) continue;
    // A key never typed has no meaningful miss rate, so it gets its own colour instead of one from
    // the heat scale.
    it->second->color = k.typed > 0 ? progress::HeatColour(k.MissRate()) : progress::kUntypedKey;
  }

  // The speed chart reaches at least 10 and otherwise ends at the next full ten: a best of 43
  // gives 50, and 40 stays 40. Accuracy is a fraction, so its chart always ends at 1.
  double top = 10;
  for (double v : summary_.wpm) top = std::max(top, v);
  top = std::ceil(top / 10.0) * 10.0;
  // Plot adds to this count for both charts, so it is reset once before the pair. Five values in
  // each chart give 10.
  points_ = 0;
  Plot(wpmChart.get(), summary_.wpm, summary_.averageWpm, top);
  Plot(accuracyChart.get(), summary_.accuracy, summary_.averageAccuracy, 1.0);
}

// Rows centred on the board, a key's pitch as wide as the widest row lets it be.
void ProgressUI::PlaceKeys(KeyboardLayout layout) {
  layout_ = layout;
  const auto spots = keyboard_layout::LetterSpots(layout);
  const float columns = keyboard_layout::Columns(spots);
  const float boardWidth = heatMap ? engine::RectTransform::Ensure(heatMap.get())->sizeDelta().x : 1040;
  // The board keeps 20 units free at its sides. At a width of 1040, ten columns would allow 102
  // and are held to 100, while twelve columns give 85.
  const float pitch = std::min(100.0f, (boardWidth - 20) / columns);
  for (const auto& spot : spots) {
    auto it = keyImages.find(spot.character);
    if (it == keyImages.end() || !it->second) continue;
    auto* rt = engine::RectTransform::Ensure(it->second->gameObject());
    // Half the key's width leads to its centre, and half the columns moves the origin to the
    // middle of the board. With ten columns and a pitch of 100, the first key of width 1 lands at
    // -450. Rows 0, 1 and 2 lie at 105, 0 and -105.
    rt->SetAnchoredPosition({(spot.column + spot.width / 2 - columns / 2) * pitch, 105.0f - 105.0f * spot.row});
    rt->SetSizeDelta({pitch - 10, 95});
    for (auto* child : it->second->transform()->children())
      engine::RectTransform::Ensure(child->gameObject())->SetSizeDelta({pitch - 10, 95});
  }
}

// The values as dots joined by a dotted line, and the average as a bar
// across the chart.
void ProgressUI::Plot(engine::GameObject* area, const std::vector<double>& values, double average, double top) {
  if (!area) return;
  // The old drawing goes before the check for values, so a chart without values ends up blank
  // instead of showing earlier races.
  for (auto* child : area->transform()->children()) world().Destroy(child->gameObject());
  if (values.empty() || top <= 0) return;
  const engine::Vector2 size = engine::RectTransform::Ensure(area)->sizeDelta();
  const float w = size.x - 60, h = size.y - 40;
  // Maps a value to a point around the centre of the area. In an area of 960 by 280, w is 900 and
  // h is 240: three values stand at x -450, 0 and 450, and 25 out of 50 lies at y 0. A single
  // value goes in the middle, which also avoids dividing by zero. Values outside the range are
  // held at the edge.
  auto at = [&](size_t i, double v) {
    const float x =
        values.size() == 1 ? 0.0f : -w / 2 + w * static_cast<float>(i) / static_cast<float>(values.size() - 1);
    const float y = -h / 2 + h * static_cast<float>(std::clamp(v / top, 0.0, 1.0));
    return engine::Vector2{x, y};
  };
  // Only the height of this point is used, so the index passed to it does not matter.
  auto* avg = uikit::Picture(world(), "Average", area->transform(), {0, at(0, average).y}, {w + 40, 6});
  avg->color = kAverage;
  for (size_t i = 0; i < values.size(); ++i) {
    const engine::Vector2 p = at(i, values[i]);
    if (i > 0) {
      const engine::Vector2 q = at(i - 1, values[i - 1]);
      const float dx = p.x - q.x, dy = p.y - q.y;
      // Places small dots about 9 units apart. A distance of 45 gives 5 steps and so 4 dots, as
      // both ends are left to the larger points. Below 18 there is one step and no dot between.
      const int steps = std::max(1, static_cast<int>(std::hypot(dx, dy) / 9.0f));
      for (int s = 1; s < steps; ++s) {
        const float f = static_cast<float>(s) / static_cast<float>(steps);
        uikit::Picture(world(), "Line", area->transform(), {q.x + dx * f, q.y + dy * f}, {8, 8}, "level_dot")->color =
            kLine;
      }
    }
    uikit::Picture(world(), "Point", area->transform(), p, {24, 24}, "level_dot")->color = kLine;
    ++points_;
  }
}

}  // namespace Orvane::Common::UI
