#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>

namespace server {

// How the weekly competitions run: the "competition" object of the server's
// configuration. Weeks are counted in UTC from Monday 00:00; a shorter week
// only serves tests and classroom demos.
struct CompetitionSettings {
  static constexpr int64_t kWeek = 7 * 86400;
  // One reward (Tokari) per place band; the bands are the game's icon bands:
  // players 1, 2, 3, 4-5, 6-20, 21-100, 101-1000, 1001+ and groups 1, 2, 3,
  // 4-10, 11-30, 31-50, 51-75, 76+.
  using Rewards = std::array<int64_t, 8>;

  int64_t weekSeconds = kWeek;
  // False pauses the competitions: no new week opens, the last one's
  // results stay on show and its rewards can still be claimed.
  bool running = true;
  // A score is a race's WPM times its accuracy; no child types 400 words a minute.
  int64_t maxScore = 400;
  int reportsPerPlayer = 120;
  int64_t reportWindowSeconds = 3600;
  Rewards individualRewards{500, 300, 200, 100, 50, 20, 10, 0};
  // A member's share is a twentieth of its group's reward.
  Rewards groupRewards{4000, 3000, 2000, 1000, 500, 250, 100, 0};
  // A JSON list of group names made at start-up (when not yet there); empty: none.
  std::filesystem::path groupsFile;

  // Throws ConfigError naming the member that is wrong.
  static CompetitionSettings FromJson(const nlohmann::json& value, const std::filesystem::path& base);
};

}  // namespace server
