/*
 * Checks how ServerConfig turns JSON into settings: which values come from the defaults, how file
 * names are resolved, and what is refused. A default-constructed ServerConfig is the yardstick for
 * the shipped file, for the offline edition's tables and for settings a configuration leaves out.
 * The refusal tests run small faulty configurations through FromJson and look for the setting's
 * name in the ConfigError text. No test leaves state behind for another.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "server/ServerConfig.h"

namespace {

using server::ConfigError;
using server::ServerConfig;

// Compares one setting at a time, so a default changed in the code but not in the shipped file
// fails at the very setting that drifted. A new setting is covered once it gets a line of its own
// here.
TEST(ServerConfig, TheShippedFileHoldsTheDefaults) {
  ServerConfig shipped = ServerConfig::Load(std::string(GLYPHDASH_SOURCE_DIR) + "/server/glyphdash-server.json");
  ServerConfig defaults;
  EXPECT_EQ(shipped.accessTokenLifetimeSeconds, defaults.accessTokenLifetimeSeconds);
  EXPECT_EQ(shipped.refreshTokenLifetimeSeconds, defaults.refreshTokenLifetimeSeconds);
  EXPECT_EQ(shipped.refreshTokenGraceSeconds, defaults.refreshTokenGraceSeconds);
  EXPECT_EQ(shipped.maxBodyBytes, defaults.maxBodyBytes);
  EXPECT_EQ(shipped.passwordHashing.memoryKib, defaults.passwordHashing.memoryKib);
  EXPECT_EQ(shipped.signinPerAccount.count, defaults.signinPerAccount.count);
  EXPECT_EQ(shipped.resetPerAddress.windowSeconds, defaults.resetPerAddress.windowSeconds);
  EXPECT_EQ(shipped.anonymousSigninPerAddress.count, defaults.anonymousSigninPerAddress.count);
  // A different number of games ends the test here, before games[0] is read from both lists.
  ASSERT_EQ(shipped.games.size(), defaults.games.size());
  EXPECT_EQ(shipped.games[0].ConfigurationObject(), defaults.games[0].ConfigurationObject());
  EXPECT_EQ(shipped.games[0].bossReward, defaults.games[0].bossReward);
  EXPECT_EQ(shipped.countryCode, defaults.countryCode);
  EXPECT_EQ(shipped.competition.weekSeconds, defaults.competition.weekSeconds);
  EXPECT_EQ(shipped.competition.individualRewards, defaults.competition.individualRewards);
  EXPECT_EQ(shipped.competition.groupRewards, defaults.competition.groupRewards);
  EXPECT_TRUE(std::filesystem::exists(shipped.competition.groupsFile)) << shipped.competition.groupsFile;
  // Its files are named from the file's own folder, wherever the server runs.
  EXPECT_TRUE(std::filesystem::exists(shipped.sheetFile)) << shipped.sheetFile;
  EXPECT_TRUE(std::filesystem::exists(shipped.onboardingRewardsFile)) << shipped.onboardingRewardsFile;
  // Asks whether both names lead to the same file on disk, so the two paths may be spelled
  // differently. Comparing them as text would fail on a harmless difference such as an extra "..".
  EXPECT_TRUE(std::filesystem::equivalent(shipped.sheetFile,
                                          std::string(GLYPHDASH_SOURCE_DIR) + "/assets/data/offline-sheet.tsv"));
}

// The offline edition scores with its own copy of the tables; both editions
// must pay the same for the same race.
TEST(ServerConfig, TheGamesTablesAreThoseOfTheOfflineEdition) {
  std::ifstream in(std::string(GLYPHDASH_SOURCE_DIR) + "/assets/data/offline-config.json");
  ASSERT_TRUE(in);
  auto offline = nlohmann::ordered_json::parse(in);
  auto online = ServerConfig{}.games[0].ConfigurationObject();
  EXPECT_EQ(online["game_id"], "gdh7Kq2mX9pL4vN8sR1t");
  // The id is taken out of both sides, so the editions may carry different ids while the remaining
  // members have to match.
  offline.erase("game_id");
  online.erase("game_id");
  EXPECT_EQ(online, offline);
}

TEST(ServerConfig, RefusesAGameWithAMistakeNamingTheSetting) {
  const nlohmann::json good = ServerConfig{}.games[0].ConfigurationObject();
  const struct {
    const char* pointer;   // the member changed, as a JSON pointer into the game
    nlohmann::json value;  // null: the member is removed
    // Text the error has to contain. When a member is missing from a list entry, the entry is
    // named: without /wpm_reward/1/coins the error points at games[0].wpm_reward[1]. A number that
    // is out of range is named by its own path.
    const char* named;
  } cases[] = {
      {"/game_id", "tooShort", "games[0].game_id"},
      {"/game_id", "gdh7Kq2mX9pL4vN8sR1!", "games[0].game_id"},
      {"/android_version", "1", "games[0].android_version"},
      {"/ios_version", "1.x", "games[0].ios_version"},
      {"/question_reward/correct", -1, "games[0].question_reward.correct"},
      {"/level_rank_reward/rank_1", "many", "games[0].level_rank_reward.rank_1"},
      {"/wpm_reward/1/coins", nullptr, "games[0].wpm_reward[1]"},
      {"/conversion_rates/0/tokari", 0, "games[0].conversion_rates[0].tokari"},
      {"/boss_reward", nullptr, "games[0].boss_reward"},
      {"/bonus_reward", 5, "games[0].bonus_reward"},
  };
  for (const auto& c : cases) {
    nlohmann::json game = good;
    // Each case starts from a new copy of the good game with this reward filled in, so the one
    // change below is the only reason to refuse it. The same game, unchanged, is accepted after
    // the loop.
    game["boss_reward"] = 10;
    nlohmann::json::json_pointer at(c.pointer);
    if (c.value.is_null()) {
      // The pointer splits into its parent and its last key: for /wpm_reward/1/coins these are
      // /wpm_reward/1 and coins, so the entry stays in the list and loses one member.
      game[at.parent_pointer()].erase(at.back());
    } else {
      game[at] = c.value;
    }
    const std::string text = nlohmann::json{{"games", {game}}}.dump();
    try {
      // Getting past this call means nothing was thrown. ADD_FAILURE records that without ending
      // the test, so the other cases still run.
      ServerConfig::FromJson(text);
      ADD_FAILURE() << "accepted " << c.pointer;
    } catch (const ConfigError& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << c.pointer << ": " << e.what();
    }
  }
  nlohmann::json game = good;
  game["boss_reward"] = 10;
  EXPECT_NO_THROW(ServerConfig::FromJson(nlohmann::json{{"games", {game}}}.dump())) << "the unchanged game is fine";
  EXPECT_THROW(ServerConfig::FromJson(nlohmann::json{{"games", {game, game}}}.dump()), ConfigError)
      << "two games with one name";
}

TEST(ServerConfig, NamesFilesFromTheConfigurationsFolder) {
  ServerConfig c = ServerConfig::FromJson(R"({"sheet_file": "content/a.tsv", "onboarding_rewards_file": "/srv/r.json"})",
                                          "/etc/glyphdash");
  // A relative name is joined to the folder given as the second argument, while an absolute one
  // such as /srv/r.json is kept as it stands.
  EXPECT_EQ(c.sheetFile, "/etc/glyphdash/content/a.tsv");
  EXPECT_EQ(c.onboardingRewardsFile, "/srv/r.json");
  EXPECT_TRUE(c.contentFilesRequired) << "a file the configuration names must be there";
  EXPECT_FALSE(ServerConfig::FromJson("{}").contentFilesRequired);
  // The slash at the end is dropped, so a path that starts with a slash can be appended without
  // doubling it.
  EXPECT_EQ(ServerConfig::FromJson(R"({"public_url": "https://games.example.org/"})").publicUrl,
            "https://games.example.org");
}

TEST(ServerConfig, ReadsWhatIsGivenAndKeepsDefaultsForTheRest) {
  ServerConfig c = ServerConfig::FromJson(
      R"({"access_token_lifetime_seconds": 3300, "rate_limits": {"reset_per_account": {"count": 1}}})");
  // 3300 is the lowest lifetime accepted; 3299 is among the refused values further down.
  EXPECT_EQ(c.accessTokenLifetimeSeconds, 3300);
  EXPECT_EQ(c.resetPerAccount.count, 1);
  // Defaults are filled in member by member, even inside one limit: the count was given as 1, the
  // window was not, and the window keeps its default.
  EXPECT_EQ(c.resetPerAccount.windowSeconds, ServerConfig{}.resetPerAccount.windowSeconds);
  EXPECT_EQ(c.signinPerAccount.count, ServerConfig{}.signinPerAccount.count);
}

TEST(ServerConfig, TheConnectionSettingsAndTheWeakestAcceptedHashing) {
  ServerConfig c = ServerConfig::FromJson(
      R"({"password_hashing": {"memory_kib": 19456, "time_cost": 2}, "trusted_proxies": ["10.0.0.2", "::1"],
          "threads": 0, "keep_alive_seconds": 2, "max_connections_per_address": 0})");
  // 19456 KiB is 19 * 1024, exactly the 19 MiB minimum; one less, 19455, is refused below. A time
  // cost of 2 is the lowest accepted as well.
  EXPECT_EQ(c.passwordHashing.memoryKib, 19456u);
  EXPECT_EQ(c.trustedProxies, (std::vector<std::string>{"10.0.0.2", "::1"}));
  // The floor of 8 belongs to automatic sizing. A number given outright is used as it is, even
  // when it is smaller, as the 3 on the next line shows.
  EXPECT_GE(c.WorkerCount(), 8u) << "0 workers: sized from the machine";
  EXPECT_EQ(ServerConfig::FromJson(R"({"threads": 3})").WorkerCount(), 3u);
  EXPECT_EQ(c.keepAliveSeconds, 2);
  EXPECT_EQ(c.maxConnectionsPerAddress, 0);
}

TEST(ServerConfig, RefusesMistakesNamingTheSetting) {
  const struct {
    const char* json;
    // Looked up as part of the error text, so a longer message or path passes too. A misspelt key
    // has to be reported under its misspelt name rather than ignored, or the setting would
    // silently keep its default.
    const char* named;
  } cases[] = {
      {R"({"access_token_lifetime_seconds": 3299})", "access_token_lifetime_seconds"},
      {R"({"access_token_lifetime_seconds": "3600"})", "access_token_lifetime_seconds"},
      {R"({"acess_token_lifetime_seconds": 3600})", "acess_token_lifetime_seconds"},
      {R"({"rate_limits": {"signin_per_account": {"count": 0}}})", "rate_limits.signin_per_account.count"},
      {R"({"rate_limits": {"signin_per_acount": {"count": 3}}})", "rate_limits.signin_per_acount"},
      {R"({"password_hashing": {"memory_kib": 4}})", "password_hashing.memory_kib"},
      {R"({"max_body_bytes": -1})", "max_body_bytes"},
      {R"([])", "configuration"},
      {R"({"threads": 4,})", "JSON"},
      {R"({"country_code": ""})", "country_code"},
      {R"({"public_url": "ftp://games.example.org"})", "public_url"},
      {R"({"analytics": {"max_documents": 0}})", "analytics.max_documents"},
      {R"({"analytics": {"max_document_bytes": 10}})", "analytics.max_document_bytes"},
      {R"({"sheet_file": ""})", "sheet_file"},
      {R"({"games": []})", "games"},
      {R"({"password_hashing": {"memory_kib": 19455}})", "at least 19456 (19 MiB)"},
      {R"({"password_hashing": {"time_cost": 1}})", "\"time_cost\" of at least 2"},
      {R"({"trusted_proxies": ["10.0.0.0/8"]})", "trusted_proxies"},
      {R"({"trusted_proxies": "10.0.0.2"})", "trusted_proxies"},
      {R"({"max_connections_per_address": -1})", "max_connections_per_address"},
  };
  for (const auto& c : cases) {
    try {
      ServerConfig::FromJson(c.json);
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const ConfigError& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
}

}  // namespace

// This test stands after the unnamed namespace has closed. ServerConfig and ConfigError are still
// found, because names from an unnamed namespace are visible in the scope around it.
TEST(ServerConfig, RefusesACompetitionSettingThatIsWrongNamingIt) {
  const struct {
    const char* json;
    const char* named;
  } cases[] = {
      {R"({"competition": {"week_second": 60}})", "competition.week_second"},
      {R"({"competition": {"week_seconds": 0}})", "competition.week_seconds"},
      {R"({"competition": {"running": 1}})", "competition.running"},
      {R"({"competition": {"individual_rewards": [1, 2, 3]}})", "competition.individual_rewards"},
      {R"({"competition": {"group_rewards": [1, 2, 3, 4, 5, 6, 7, -8]}})", "competition.group_rewards"},
      {R"({"competition": {"groups_file": ""}})", "competition.groups_file"},
      {R"({"competition": []})", "competition"},
  };
  for (const auto& c : cases) {
    try {
      ServerConfig::FromJson(c.json);
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const ConfigError& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << c.json << ": " << e.what();
    }
  }
  // The good counterpart of the table: a short week is accepted, and running takes a JSON boolean
  // where the number 1 was refused.
  const ServerConfig short_week = ServerConfig::FromJson(R"({"competition": {"week_seconds": 600, "running": false}})");
  EXPECT_EQ(short_week.competition.weekSeconds, 600);
  EXPECT_FALSE(short_week.competition.running);
}
