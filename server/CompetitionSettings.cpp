/*
 * Turns the server's JSON settings for the competitions into a checked struct, starting from the
 * struct's defaults and overwriting a member when its key is present. An unknown key or a bad
 * value throws ConfigError, so a misspelt setting stops the load instead of quietly leaving a
 * default in place. Whole checks the numbers, also those inside the reward lists, before they are
 * stored.
 */
#include "server/CompetitionSettings.h"

#include <set>
#include <string>

#include "server/ServerConfig.h"

namespace server {

namespace {

using nlohmann::json;

std::string Where(const std::string& name) { return "\"competition." + name + "\""; }

int64_t Whole(const json& v, const std::string& name, int64_t min, int64_t max) {
  if (!v.is_number_integer()) throw ConfigError(Where(name) + " must be a whole number");
  // The unsigned test comes first because a number above the int64_t range would not survive the
  // signed reading: 2^63 is refused as too large here, not compared as a negative number. It needs
  // max to be zero or more.
  if ((v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(max)) || v.get<int64_t>() < min ||
      v.get<int64_t>() > max) {
    throw ConfigError(Where(name) + " must be between " + std::to_string(min) + " and " + std::to_string(max));
  }
  return v.get<int64_t>();
}

CompetitionSettings::Rewards RewardList(const json& v, const std::string& name) {
  CompetitionSettings::Rewards out{};
  if (!v.is_array() || v.size() != out.size()) throw ConfigError(Where(name) + " must be a list of 8 rewards");
  for (size_t i = 0; i < out.size(); ++i) out[i] = Whole(v[i], name, 0, 1000000);
  return out;
}

}  // namespace

CompetitionSettings CompetitionSettings::FromJson(const json& value, const std::filesystem::path& base) {
  if (!value.is_object()) throw ConfigError("\"competition\" must be an object");
  CompetitionSettings s;
  static const std::set<std::string> known = {
      "week_seconds",       "running",       "max_score",  "reports_per_player", "report_window_seconds",
      "individual_rewards", "group_rewards", "groups_file"};
  for (const auto& [key, v] : value.items()) {
    if (!known.count(key)) throw ConfigError("unknown setting " + Where(key));
    if (key == "week_seconds") s.weekSeconds = Whole(v, key, 1, 52 * kWeek);
    if (key == "max_score") s.maxScore = Whole(v, key, 1, 1000000);
    if (key == "reports_per_player") s.reportsPerPlayer = static_cast<int>(Whole(v, key, 1, 1000000));
    if (key == "report_window_seconds") s.reportWindowSeconds = Whole(v, key, 1, 86400);
    if (key == "individual_rewards") s.individualRewards = RewardList(v, key);
    if (key == "group_rewards") s.groupRewards = RewardList(v, key);
    if (key == "running") {
      if (!v.is_boolean()) throw ConfigError(Where(key) + " must be true or false");
      s.running = v.get<bool>();
    }
    if (key == "groups_file") {
      if (!v.is_string() || v.get<std::string>().empty()) throw ConfigError(Where(key) + " must name a file");
      std::filesystem::path p(v.get<std::string>());
      // A relative path counts from base, so "groups.json" with base "/srv/game" gives
      // "/srv/game/groups.json"; an absolute path, or an empty base, leaves it as written.
      s.groupsFile = p.is_relative() && !base.empty() ? base / p : p;
    }
  }
  return s;
}

}  // namespace server
