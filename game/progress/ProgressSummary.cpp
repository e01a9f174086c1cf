/*
 * Works out the progress screen's figures from the kept races: the chart and averages, the tally
 * of each letter, the weakest keys, their heat colours and a sentence to practise on. The
 * functions keep no state and feed one another: Summarise makes the tallies, WeakestKeys ranks
 * them, and WeakKeysSentence takes that ranking.
 */
#include "game/progress/ProgressSummary.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Text.h"

namespace progress {

namespace {
// Also guards the tally's index: only a single byte from a to z gives an offset between 0 and 25.
bool IsLetter(const std::string& c) { return c.size() == 1 && c[0] >= 'a' && c[0] <= 'z'; }

double Mean(const std::vector<double>& v) {
  if (v.empty()) return 0;
  double sum = 0;
  for (double x : v) sum += x;
  return sum / static_cast<double>(v.size());
}

engine::Color Mix(engine::Color a, engine::Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f};
}
}  // namespace

Summary Summarise(const std::vector<RaceRecord>& races) {
  Summary s;
  // With 25 races the chart starts at index 5. The size is compared first because the subtraction
  // is unsigned and would wrap round with fewer than 20.
  const size_t from = races.size() > kChartRaces ? races.size() - kChartRaces : 0;
  for (size_t i = from; i < races.size(); ++i) {
    s.wpm.push_back(races[i].wpm);
    s.accuracy.push_back(races[i].accuracy);
  }
  s.averageWpm = Mean(s.wpm);
  s.averageAccuracy = Mean(s.accuracy);
  for (const auto& r : races) {
    // The best race and the letter tallies cover every race given, not just the charted ones. The
    // strict comparison keeps the earlier race when two are equally fast.
    if (!s.best || r.wpm > s.best->wpm) s.best = r;
  }
  // Each letter gets an entry even if it was never typed, which is what lets the loop below index
  // by c - 'a'.
  for (char c = 'a'; c <= 'z'; ++c) s.keys.push_back({std::string(1, c)});
  for (const auto& r : races) {
    for (const auto& k : r.keys) {
      const std::string c = engine::text::ToLower(k.c);
      if (!IsLetter(c)) continue;
      KeyTally& t = s.keys[static_cast<size_t>(c[0] - 'a')];
      ++t.typed;
      if (!k.ok) ++t.missed;
    }
  }
  return s;
}

std::vector<std::string> WeakestKeys(const std::vector<KeyTally>& keys, size_t count) {
  std::vector<KeyTally> candidates;
  for (const auto& k : keys) {
    // The minimum keeps one slip from ranking a rare key first: a letter missed once in one press
    // has a rate of 1.0 but is left out.
    if (k.missed > 0 && k.typed >= kFewestPressesForWeak) candidates.push_back(k);
  }
  std::stable_sort(candidates.begin(), candidates.end(), [](const KeyTally& a, const KeyTally& b) {
    if (a.MissRate() != b.MissRate()) return a.MissRate() > b.MissRate();
    if (a.missed != b.missed) return a.missed > b.missed;
    return a.key < b.key;
  });
  std::vector<std::string> out;
  for (size_t i = 0; i < candidates.size() && i < count; ++i) out.push_back(candidates[i].key);
  return out;
}

engine::Color HeatColour(double missRate) {
  constexpr engine::Color kGreen{0.22f, 0.75f, 0.35f, 1.0f};
  constexpr engine::Color kYellow{0.98f, 0.82f, 0.20f, 1.0f};
  constexpr engine::Color kRed{0.90f, 0.20f, 0.18f, 1.0f};
  // Scales the rate so that kRedMissRate becomes 1. A rate of 0.15 gives t = 0.5, pure yellow, and
  // 0.075 gives 0.25, halfway from green to yellow. A rate that is not finite counts as 0.
  const double t = std::clamp(std::isfinite(missRate) ? missRate / kRedMissRate : 0.0, 0.0, 1.0);
  if (t <= 0.5) return Mix(kGreen, kYellow, static_cast<float>(t * 2.0));
  return Mix(kYellow, kRed, static_cast<float>((t - 0.5) * 2.0));
}

std::string WeakKeysSentence(const std::vector<std::string>& sentences, const std::vector<std::string>& weakKeys) {
  std::string best;
  // Starts below zero so that the first sentence is taken even when it holds none of the weak
  // keys, or when there are none.
  int bestCount = -1;
  for (const auto& sentence : sentences) {
    const std::string lower = engine::text::ToLower(sentence);
    int count = 0;
    for (const auto& key : weakKeys) {
      if (key.size() != 1) continue;
      // Only the sentence has been lowered, so the weak keys must arrive in lower case, as
      // WeakestKeys returns them from Summarise's tallies.
      count += static_cast<int>(std::count(lower.begin(), lower.end(), key[0]));
    }
    if (count > bestCount) {
      best = sentence;
      bestCount = count;
    }
  }
  return best;
}

}  // namespace progress
