#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/StaticReset.h"

// The "practice my weak keys" race: a warm-up race on a sentence of the
// content sheet picked for the player's weakest keys.
class PracticeRace {
 public:
  // Every sentence of the loaded content, in sheet order.
  static std::vector<std::string> SheetSentences();
  // Sets the next race up as this practice and starts it from the menu.
  static void Start(const std::string& sentence);
  // The practice sentence for the race starting now (once), if one is due.
  static std::optional<std::string> TakeSentence();
  static bool Due() { return pending_.has_value(); }

 private:
  static inline std::optional<std::string> pending_;
  static engine::StaticReset staticReset;
};
