/*
 * Builds the reward and price tables of one game, looks up ranks in them and lays them out as JSON
 * for the game.
 */
#include "server/GameConfig.h"

namespace server {

// ordered_json keeps keys in insertion order, where plain json would sort them. bossReward is left
// out because it belongs to the server alone.
nlohmann::ordered_json GameConfig::ConfigurationObject() const {
  using nlohmann::ordered_json;
  ordered_json rates = ordered_json::array();
  for (const auto& r : conversionRates) rates.push_back({{"coins", r.coins}, {"tokari", r.tokari}});
  auto table = [](const RankTable& t) {
    ordered_json o = ordered_json::object();
    for (const auto& [rank, coins] : t) o[rank] = coins;
    return o;
  };
  ordered_json wpm = ordered_json::array();
  for (const auto& w : wpmReward) wpm.push_back({{"greater_than", w.greaterThan}, {"coins", w.coins}});
  return {{"game_name", name},
          {"game_id", id},
          {"conversion_rates", rates},
          {"android_version", androidVersion},
          {"ios_version", iosVersion},
          {"question_reward", {{"correct", questionCorrect}, {"wrong", questionWrong}}},
          {"level_rank_reward", table(levelRankReward)},
          {"character_input_reward", {{"consecutive_words_bonus", consecutiveWordsBonus}}},
          {"tournament_rank_reward", table(tournamentRankReward)},
          {"wpm_reward", wpm}};
}

// Scans from the front and matches the text exactly: "rank_2" in Sprintvale's level table gives
// 700, while "rank_5" gives nullopt rather than 0.
std::optional<int64_t> GameConfig::Find(const RankTable& table, std::string_view rank) {
  for (const auto& [text, coins] : table) {
    if (text == rank) return coins;
  }
  return std::nullopt;
}

GameConfig GameConfig::Sprintvale() {
  GameConfig g;
  g.name = "Sprintvale";
  g.id = "gdh7Kq2mX9pL4vN8sR1t";
  g.conversionRates = {{10000, 10}, {25000, 30}, {50000, 65}, {100000, 140}};
  g.androidVersion = "0.1";
  g.iosVersion = "0.1";
  g.questionCorrect = 400;
  g.questionWrong = 100;
  g.levelRankReward = {{"rank_1", 1000}, {"rank_2", 700}, {"rank_3", 450}, {"rank_4", 250}};
  g.consecutiveWordsBonus = 1;
  g.tournamentRankReward = {{"rank_1", 3000}, {"rank_2", 2000}, {"rank_3", 1200}, {"rank_4", 600}};
  // Highest threshold first, because the first one exceeded pays: a speed of 41 earns 2000, but
  // exactly 40 does not exceed 40 and earns 1400. Ascending order would pay fast typists the
  // lowest reward.
  g.wpmReward = {{40, 2000}, {30, 1400}, {20, 1000}, {10, 600}, {0, 200}};
  g.bossReward = 1500;
  return g;
}

}  // namespace server
