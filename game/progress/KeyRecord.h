#pragma once
#include <string>
#include <vector>

#include "engine/core/Json.h"

// One expected character of a race or a boss fight: the character, whether
// the first key pressed for it was right, and the time since the previous
// letter was typed (the first one: since the typing began).
struct KeyStroke {
  std::string c;
  bool ok = true;
  int ms = 0;
};
GD_RECORD(KeyStroke, c, ok, ms)

// What one race or boss fight leaves for the progress screen and the server.
struct RaceRecord {
  std::string report_id;    // made once, so a report sent again is applied once
  std::string kind;         // "race" or "boss"
  long long played_at = 0;  // unix seconds
  double wpm = 0;
  double accuracy = 0;  // 0..1: keys right the first time
  std::vector<KeyStroke> keys;
  bool sent = false;  // the server confirmed it (or it is a guest's: never sent)
};
GD_RECORD(RaceRecord, report_id, kind, played_at, wpm, accuracy, keys, sent)

// Follows the typing of one race or fight. The times come from the caller so
// a test can place every key exactly.
class KeyRecorder {
 public:
  // Forgets what was typed; `now` (seconds) is when the typing began.
  void Begin(double now);
  // A key pressed while `expected` was the next character.
  void Typed(const std::string& expected, bool correct, double now);
  bool Empty() const { return keys_.empty(); }
  const std::vector<KeyStroke>& Keys() const { return keys_; }
  // Keys right the first time, 0..1 (1 with no key at all).
  double Accuracy() const;
  // Words of five characters per minute over the typing's time.
  double Wpm() const;
  // The record of what was typed, with a new report id.
  RaceRecord Finish(const std::string& kind, long long playedAt, double wpm) const;

 private:
  std::vector<KeyStroke> keys_;
  double last_ = 0;
  bool missedCurrent_ = false;
  bool begun_ = false;
};
