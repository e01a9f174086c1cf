/*
 * Turns one game event into reward lines, each amount looked up in the configuration or computed
 * from the typing results. For picks the lines by game state, reads tables through MemberOf and
 * IntAt, and calls TypingReward and PlaceOf. No state is kept between calls.
 */
#include "game/content/CoinReasons.h"

#include "engine/core/Text.h"

namespace {

using engine::json::Json;

// An integer member of an object, 0 when absent or not a number: a
// configuration that lacks a table gives no coins for it rather than failing.
long long IntAt(const Json& object, const std::string& key) {
  if (!object.is_object()) return 0;
  auto it = object.find(key);
  if (it == object.end() || !it->is_number()) return 0;
  return it->get<int>();
}

// The shared null value stands in for a missing table, so calls can be nested: IntAt sees a
// non-object and gives 0. Otherwise the reference points into the object passed in and lives only
// as long as it.
const Json& MemberOf(const Json& object, const std::string& key) {
  static const Json none;
  if (!object.is_object()) return none;
  auto it = object.find(key);
  return it == object.end() ? none : *it;
}

}  // namespace

std::string CoinReasons::PlaceOf(const std::string& rank) {
  static const char* const kPlaces[] = {"1st place", "2nd place", "3rd place", "4th place"};
  // The length is checked first so that rank[5] exists; "rank_10" has seven characters and comes
  // back unchanged.
  if (rank.size() == 6 && rank.rfind("rank_", 0) == 0 && rank[5] >= '1' && rank[5] <= '4')
    return kPlaces[rank[5] - '1'];
  return rank;
}

// Here c counts the right letters so far, r tells whether the previous letter was right, and j
// counts spaces passed within a run. "ab cd" all right with b = 10 pays 10 + 20 + 30 + 40 + 50 by
// position, plus 10 for the one space: 160.
long long CoinReasons::TypingReward(const std::string& sentence, const std::vector<bool>& results, long long b) {
  const auto chars = engine::text::CodePoints(sentence);
  const size_t n = chars.size();
  // One result is needed per code point, not per byte; any other length earns nothing.
  if (results.size() != n || n == 0) return 0;
  long long k = 0, c = 0, j = 0;
  bool r = false;
  for (size_t i = 0; i < n; ++i) {
    if (results[i]) {
      c += 1;
      if (r && chars[i] == " ") {
        j += 1;
      } else if (i == n - 1 && r) {
        if (j >= 1) {
          k += b * j;
          j = 0;
        } else {
          j = 1;
        }
      } else {
        r = true;
      }
    } else {
      if (j >= 2) {
        // With "a b c" wrong only at the last letter, j is 2 here, so one bonus is added.
        k += b * (j - 1);
        j = 0;
      }
      r = false;
    }
    k += b * c;
  }
  return k;
}

std::vector<CoinReason> CoinReasons::For(const Json& config, const std::string& gameState, bool isCorrectAnswer,
                                         const std::string& inputSentence, const std::vector<bool>& inputResults,
                                         const std::string& levelEndRank, const std::string& tournamentEndRank,
                                         int wpmCount) {
  std::vector<CoinReason> lines;
  auto add = [&lines](std::string reason, long long amount) {
    if (amount != 0) lines.push_back({std::move(reason), amount});
  };
  if (gameState == "endOfQuestion") {
    add(isCorrectAnswer ? "Right answer" : "Good try",
        IntAt(MemberOf(config, "question_reward"), isCorrectAnswer ? "correct" : "wrong"));
    return lines;
  }
  if (gameState != "endOfLevel" && gameState != "endOfTournament") return lines;
  if (!levelEndRank.empty()) add(PlaceOf(levelEndRank), IntAt(MemberOf(config, "level_rank_reward"), levelEndRank));
  const long long bonus = IntAt(MemberOf(config, "character_input_reward"), "consecutive_words_bonus");
  add("Letters typed right", TypingReward(inputSentence, inputResults, bonus));
  if (gameState == "endOfTournament") {
    // As the tables have always been read: the tournament's place pays only
    // when the last race has a rank too.
    if (!levelEndRank.empty())
      add("Tournament " + PlaceOf(tournamentEndRank),
          IntAt(MemberOf(config, "tournament_rank_reward"), tournamentEndRank));
    const Json& table = MemberOf(config, "wpm_reward");
    if (table.is_array()) {
      for (const auto& entry : table) {
        const long long over = IntAt(entry, "greater_than");
        // The first entry below the speed wins, so the table must run from the highest threshold
        // down: with 60, 40, 20 a speed of 45 pays the 40 entry. A speed of exactly 40 falls to
        // the 20 entry.
        if (over < wpmCount) {
          add("Speed over " + std::to_string(over) + " WPM", IntAt(entry, "coins"));
          break;
        }
      }
    }
  }
  return lines;
}
