#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>

#include "server/AccountService.h"
#include "server/RaceStatsStore.h"
#include "server/ReportPace.h"
#include "server/Reply.h"

namespace server {

// A registered player's race and boss-fight statistics, as the game reports
// them after each one: kept once per report id (a repeat gets the first
// answer), summed per character, the newest few hundred per player.
class RaceStatsService {
 public:
  static constexpr const char* kPath = "/v1/progress/race-stats";
  static constexpr size_t kMaxKeys = 2000;          // a long boss fight has a few hundred letters
  static constexpr int64_t kMaxKeyMs = 600000;      // ten minutes for one letter
  static constexpr double kMaxWpm = 400;            // beyond any child's speed
  static constexpr int64_t kFutureSlack = 3600;     // a device clock a little ahead
  static constexpr int64_t kEarliest = 1577836800;  // 2020-01-01, before the game
  static constexpr int64_t kKeptPerPlayer = 500;

  // `pace`: how many new races one player may report in how long; more are
  // refused with 429 (the game keeps them and sends them again later).
  RaceStatsService(AccountService& accounts, RaceStatsStore& store, AccountService::Clock clock,
                   RateLimit pace = ServerConfig{}.raceStatsPerPlayer);

  Reply Report(const nlohmann::json& body, std::string_view authorization);
  // The race a body describes, or the field that is wrong.
  static std::variant<RaceRecord, std::string> Parse(const nlohmann::json& body, int64_t now);

 private:
  AccountService& accounts_;
  RaceStatsStore& store_;
  AccountService::Clock clock_;
  ReportPace pace_;
};

}  // namespace server
