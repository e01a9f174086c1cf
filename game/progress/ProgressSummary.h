#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/progress/KeyRecord.h"

// What the progress screen shows, worked out from the kept records.
namespace progress {

// How one key went: times it was expected and times the first press was wrong.
struct KeyTally {
  std::string key;
  int typed = 0;
  int missed = 0;
  double MissRate() const { return typed > 0 ? static_cast<double>(missed) / typed : 0.0; }
};

struct Summary {
  std::vector<double> wpm;       // of the last races shown, oldest first
  std::vector<double> accuracy;  // 0..1, the same races
  double averageWpm = 0;
  double averageAccuracy = 0;
  std::optional<RaceRecord> best;  // the fastest race of all kept
  std::vector<KeyTally> keys;      // the letters a to z, in that order
};

// The chart shows this many races at most.
inline constexpr size_t kChartRaces = 20;
// A key needs this many presses before it can be called weak.
inline constexpr int kFewestPressesForWeak = 3;

Summary Summarise(const std::vector<RaceRecord>& races);
// Up to `count` letters with the highest miss rate (ties: more misses, then
// the alphabet); keys never missed are never weak.
std::vector<std::string> WeakestKeys(const std::vector<KeyTally>& keys, size_t count = 3);
// The heat map's colour for a miss rate: green at 0, through yellow, to red
// at kRedMissRate and above.
inline constexpr double kRedMissRate = 0.3;
engine::Color HeatColour(double missRate);
// Grey: a key not typed yet.
inline constexpr engine::Color kUntypedKey{0.82f, 0.84f, 0.88f, 1.0f};
// The sentence holding the weak keys most often (letters counted without
// case; ties: the first); empty without sentences.
std::string WeakKeysSentence(const std::vector<std::string>& sentences, const std::vector<std::string>& weakKeys);

}  // namespace progress
