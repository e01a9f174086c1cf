#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

// One game of the economy service: its identity, the prices of its premium
// currency, the lowest app versions that may still run, and the reward tables
// the server scores races, tournaments, questions and boss wins with. The game
// reads the same tables from its offline configuration, so both editions pay
// the same.
struct GameConfig {
  struct ConversionRate {
    int64_t coins = 0;
    int64_t tokari = 0;
  };
  struct WpmReward {
    int64_t greaterThan = 0;
    int64_t coins = 0;
  };
  using RankTable = std::vector<std::pair<std::string, int64_t>>;  // rank text -> coins, in order

  std::string name;
  std::string id;  // 20 letters and digits
  std::vector<ConversionRate> conversionRates;
  std::string androidVersion;
  std::string iosVersion;
  int64_t questionCorrect = 0;
  int64_t questionWrong = 0;
  RankTable levelRankReward;
  int64_t consecutiveWordsBonus = 0;
  RankTable tournamentRankReward;
  std::vector<WpmReward> wpmReward;  // the first entry the speed exceeds pays
  int64_t bossReward = 0;            // the server's own: coins for beating a boss

  // The configuration object the game reads, keys in the order it lists them.
  nlohmann::ordered_json ConfigurationObject() const;
  // The coins of a rank text, or nullopt when the table does not know it.
  static std::optional<int64_t> Find(const RankTable& table, std::string_view rank);

  // "Sprintvale" with the values of the game's offline configuration.
  static GameConfig Sprintvale();
};

}  // namespace server
