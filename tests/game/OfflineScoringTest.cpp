/*
 * Checks how coins and XP are worked out when no service is asked. The first tests call the static
 * calculation directly with a small reward configuration and compare the totals and the reasons
 * shown for them. The fixture then puts the same configuration into the static Config, sends
 * requests through an offline APIManager and follows each result to the listener, the stored coin
 * balance and the inspector's record. The last tests replace that configuration with the packed
 * one or with an error envelope, for which the held text must be cleared first.
 */
#include <gtest/gtest.h>

#include "common/persistence/PrefsManager.h"
#include "engine/core/Files.h"
#include "engine/script/Inspector.h"
#include "game/content/CoinReasons.h"
#include "game/race/TournamentManager.h"
#include "tests/game/ContentTestSupport.h"
#include "tests/support/TestWorld.h"
#include "ui/economy/Config.h"

namespace {

using engine::json::Json;
using Orvane::Common::PersistentStorage::PrefsManager;
using Orvane::Common::UI::Config;

// The reward tables of the examples: question 5/1, rank_2 worth 7, speed table 40/30/0.
Json ExampleConfig(int bonus) {
  // The bonus is spliced into the text as a number, so a test can switch the typing reward on or
  // off. The speed thresholds run from high to low, and the first one that the speed exceeds
  // decides the coins.
  return Json::parse(R"({
    "question_reward": {"correct": 5, "wrong": 1},
    "level_rank_reward": {"rank_1": 10, "rank_2": 7, "rank_3": 4, "rank_4": 2},
    "character_input_reward": {"consecutive_words_bonus": )" +
                     std::to_string(bonus) + R"(},
    "tournament_rank_reward": {"rank_1": 50, "rank_2": 30, "rank_3": 20, "rank_4": 10},
    "wpm_reward": [{"greater_than": 40, "coins": 30}, {"greater_than": 30, "coins": 20},
                   {"greater_than": 0, "coins": 10}]})");
}

// One result per typed character, all alike. The count has to equal the number of characters in
// the sentence, or the typing reward is lost.
std::vector<bool> All(size_t n, bool v = true) { return std::vector<bool>(n, v); }

// Each case names the state of the game and the inputs that matter to it; the rest stay empty or
// 0. The states draw on different tables, so a rank adds nothing to a question.
TEST(OfflineCoins, FollowTheRewardTables) {
  struct Case {
    std::string name;
    int bonus;
    std::string state;
    bool correct;
    std::string sentence;
    std::vector<bool> results;
    std::string rank, tournamentRank;
    int wpm;
    int coins;
  };
  // A bonus of 0 removes the whole typing reward and not just the part for runs of words: nine
  // right letters at rank_2 give 7. For the tournament at speed 35, the level rank gives 10, the
  // tournament rank 20, and 35 fails the threshold of 40 but passes 30 for another 20, 50 in
  // total.
  const std::vector<Case> cases = {
      {"a right answer", 0, "endOfQuestion", true, "", {}, "", "", 0, 5},
      {"a wrong answer", 0, "endOfQuestion", false, "", {}, "", "", 0, 1},
      {"a race ranked second, no typing bonus", 0, "endOfLevel", false, "two words", All(9), "rank_2", "", 0, 7},
      // 1 + 2 + ... + 7 for the positions, 1 for the run of two words reaching the end.
      {"two words of 7 characters typed clean", 1, "endOfLevel", false, "ab cdef", All(7), "rank_2", "", 0, 7 + 29},
      {"the same with no rank", 1, "endOfLevel", false, "ab cdef", All(7), "", "", 0, 29},
      // Positions add 1+2+3+4+5+5+6+7+8+9 = 50; the wrong letter ends a run
      // that had passed two spaces (+1); the last run reaches the end having
      // passed one (+1).
      {"a wrong letter ending a run of three words",
       1,
       "endOfLevel",
       false,
       "a b c de f",
       {true, true, true, true, true, false, true, true, true, true},
       "",
       "",
       0,
       52},
      {"results that do not match the sentence earn no typing reward", 1, "endOfLevel", false, "ab cdef", All(6),
       "rank_1", "", 0, 10},
      {"a curly apostrophe counts as one character", 1, "endOfLevel", false, "it’s", All(4), "", "", 0, 10},
      {"a tournament: speed 35 takes the first threshold below it", 0, "endOfTournament", false, "ab", All(2), "rank_1",
       "rank_3", 35, 10 + 20 + 20},
      {"a tournament at speed 40 is not above 40", 0, "endOfTournament", false, "ab", All(2), "rank_4", "rank_1", 40,
       2 + 50 + 20},
      {"a tournament at speed 0 earns no speed coins", 0, "endOfTournament", false, "ab", All(2), "rank_4", "rank_4", 0,
       2 + 10},
      {"a boss win", 1, "endOfBoss", false, "", {}, "", "", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The calculation is static and takes its configuration as an argument, so these cases need no
    // world and no stored coins.
    int coins = APIManager::OfflineCoins(ExampleConfig(c.bonus), c.state, c.correct, c.sentence, c.results, c.rank,
                                         c.tournamentRank, c.wpm);
    EXPECT_EQ(coins, c.coins);
  }
}

TEST(OfflineCoins, TheReasonsShownAddUpToTheCoinsAndNameThePlaces) {
  const Json config = ExampleConfig(1);
  // The lines come in a fixed order: level place, typing, tournament place, speed. The checks
  // below go by index and depend on it.
  auto lines = CoinReasons::For(config, "endOfTournament", false, "ab cdef", All(7), "rank_2", "rank_1", 35);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].reason, "2nd place");
  EXPECT_EQ(lines[0].amount, 7);
  EXPECT_EQ(lines[1].reason, "Letters typed right");
  EXPECT_EQ(lines[1].amount, 29);
  EXPECT_EQ(lines[2].reason, "Tournament 1st place");
  EXPECT_EQ(lines[2].amount, 50);
  // The reason names the threshold that was passed, 30, and not the speed of 35 that was reached.
  EXPECT_EQ(lines[3].reason, "Speed over 30 WPM");
  EXPECT_EQ(lines[3].amount, 20);
  // The same inputs go through the coin calculation, so the explanation and the payment cannot
  // drift apart: both come to 106.
  EXPECT_EQ(APIManager::OfflineCoins(config, "endOfTournament", false, "ab cdef", All(7), "rank_2", "rank_1", 35),
            7 + 29 + 50 + 20);
  // A line worth nothing is not shown.
  EXPECT_TRUE(CoinReasons::For(ExampleConfig(0), "endOfLevel", false, "ab", All(2), "", "", 0).empty());
}

// First places and a speed of 99 would earn coins from every tournament table if the tables were
// there. An empty object and a null document must both give 0 without an exception.
TEST(OfflineCoins, AMissingTableGivesNothingForIt) {
  EXPECT_EQ(APIManager::OfflineCoins(Json::object(), "endOfTournament", false, "ab", All(2), "rank_1", "rank_1", 99),
            0);
  EXPECT_EQ(APIManager::OfflineCoins(Json(nullptr), "endOfQuestion", true, "", {}, "", "", 0), 0);
}

class OfflineScoringTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    content_test::UsePackedAssets();
    api = content_test::MakeApiManager(*world, true);
    // The offline manager reads its reward tables from this static text, so it is set before any
    // request is made. The bonus of 1 keeps the typing reward on.
    Config::gameConfigJson = ExampleConfig(1).dump();
    api->OnCoinsCalculated.AddListener(this, [this](int k) { raised.push_back(k); });
    // A balance other than 0 shows whether coins are added to it or replace it.
    PrefsManager::SetCoins(100);
  }
  void TearDown() override {
    // Settings are shared by the whole process and would otherwise carry over into the next test.
    engine::Settings::Clear();
    WorldTest::TearDown();
  }
  // Each entry is a string that holds the request body as JSON text, not a parsed object. That is
  // why the tests compare text or search in it.
  Json Requests() { return *engine::Inspector::ValueAt("/scoring/requests"); }

  APIManager* api = nullptr;
  std::vector<int> raised;
};

TEST_F(OfflineScoringTest, EveryCoinRequestAddsItsCoinsAndReportsThem) {
  api->CoinRequestEndOfQuestion(true);
  api->CoinRequestEndOfLevel("ab cdef", All(7), "rank_2", 2500);
  api->CoinRequestEndOfTournament("ab", All(2), "rank_1", "rank_3", 35, 1200);
  api->CoinRequestEndOfBoss(3);
  // The level gives 7 for its rank and 29 for typing. In the tournament "ab" earns 1 + 2 = 3 for
  // its letters and no run bonus, as it has no space. The boss win earns 0 but is still reported
  // to the listener.
  EXPECT_EQ(raised, (std::vector<int>{5, 36, 10 + 3 + 20 + 20, 0}));
  EXPECT_EQ(PrefsManager::Coins(), 100 + 5 + 36 + 53);
  // The inspector's list holds the same amounts in the same order, including the 0 of the boss
  // win.
  EXPECT_EQ(*engine::Inspector::ValueAt("/scoring/coinsWon"), Json(raised));

  Json requests = Requests();
  ASSERT_EQ(requests.size(), 4u);
  const std::string id = APIManager::GameId();
  // The body is compared as exact text, so the order of the keys is part of the check. Fields that
  // do not belong to the state are left out, not sent empty.
  EXPECT_EQ(requests[0], R"({"game_id":")" + id + R"(","game_state":"endOfQuestion","is_correct_answer":true})");
  EXPECT_EQ(
      requests[1],
      R"({"game_id":")" + id +
          R"(","game_state":"endOfLevel","input_sentence":"ab cdef","input_results":[true,true,true,true,true,true,true],"level_end_rank":"rank_2","typing_ms":2500})");
  EXPECT_EQ(
      requests[2],
      R"({"game_id":")" + id +
          R"(","game_state":"endOfTournament","input_sentence":"ab","input_results":[true,true],"level_end_rank":"rank_1","tournament_end_rank":"rank_3","wpm_count":35,"typing_ms":1200})");
  // The service knows the boss win as "bossLevel"; offline it earns nothing.
  EXPECT_EQ(requests[3], R"({"game_id":")" + id + R"(","game_state":"bossLevel","boss_attempts":3})");
}

TEST_F(OfflineScoringTest, TheInspectorKeepsTheTwentyNewestBodies) {
  // The bodies are numbered 0 to 24 by their attempts. Keeping twenty drops the oldest five, so
  // the record runs from 5 at the front to 24 at the back.
  for (int i = 0; i < 25; ++i) api->CoinRequestEndOfBoss(i);
  Json requests = Requests();
  ASSERT_EQ(requests.size(), 20u);
  EXPECT_NE(requests.front().get<std::string>().find("\"boss_attempts\":5}"), std::string::npos);
  EXPECT_NE(requests.back().get<std::string>().find("\"boss_attempts\":24}"), std::string::npos);
}

// The offline edition has no XP service: the gain counts at once and nothing
// is sent.
TEST_F(OfflineScoringTest, AnXpRequestCompletesWithTheCurrentXpPlusTheGain) {
  // No frame is run between the call and the checks, so the task must already be finished when it
  // is returned. The result is 55 + 10 = 65.
  engine::Task<int> task = api->XpRequest2(10, 55);
  EXPECT_TRUE(task.isDone());
  EXPECT_EQ(task.result(), 65);
  // The body is recorded for the inspector in the same form as the coin requests.
  EXPECT_EQ(Requests().back(), R"({"game_id":")" + APIManager::GameId() + R"(","to_add_xp":10,"existing_xp":55})");
}

// The offline edition reads its packed configuration at start-up, so the
// scoring has reward tables; the packed one carries every key.
TEST_F(OfflineScoringTest, ThePackedConfigurationLoadsOfflineWithEveryKey) {
  // The fixture has already stored the example configuration. It must be cleared, because
  // LoadConfig reads the packed one only when none is held.
  Config::gameConfigJson.clear();
  int notified = 0;
  Orvane::Common::UI::HCUIManager::OnConfigLoaded.AddListener(this, [&] { ++notified; });
  auto* config = world->CreateGameObject("Config")->AddComponent<Config>();
  config->LoadConfig();
  EXPECT_EQ(notified, 1);
  Json c = Config::GameConfig();
  for (const char* key :
       {"game_name", "game_id", "conversion_rates", "android_version", "ios_version", "question_reward",
        "level_rank_reward", "character_input_reward", "tournament_rank_reward", "wpm_reward"}) {
    EXPECT_TRUE(c.contains(key)) << key;
  }
  for (const char* rank : {"rank_1", "rank_2", "rank_3", "rank_4"}) {
    // A missing key would become null here and fail the conversion to int, so this checks presence
    // and type as well as a value above 0.
    EXPECT_GT(c["level_rank_reward"][rank].get<int>(), 0) << rank;
    EXPECT_GT(c["tournament_rank_reward"][rank].get<int>(), 0) << rank;
  }
  EXPECT_GT(c["question_reward"]["correct"].get<int>(), c["question_reward"]["wrong"].get<int>());
  // Both fields are optional. The test stops here if either is missing, since the lines below
  // dereference them.
  ASSERT_TRUE(Config::commonConfig.game_id && Config::commonConfig.conversion_rates);
  EXPECT_EQ(Config::commonConfig.game_id->size(), 20u);
  // The parsed rates must have as many entries as the raw document, so none was dropped in
  // parsing.
  EXPECT_EQ(Config::commonConfig.conversion_rates->size(), c["conversion_rates"].size());
  EXPECT_EQ(*engine::Inspector::ValueAt("/config/gameConfigJson"), Config::gameConfigJson);

  // With a configuration held, a further load is the online one.
  config->LoadConfig();
  EXPECT_EQ(notified, 1);
  // The event is static and the listener holds a reference to the local counter, so it has to go
  // before the function returns.
  Orvane::Common::UI::HCUIManager::OnConfigLoaded.RemoveListener(this);

  // The coins now follow the packed table and not the example, which shows that the manager reads
  // the configuration at the time of the request.
  api->CoinRequestEndOfQuestion(true);
  EXPECT_EQ(raised, std::vector<int>{c["question_reward"]["correct"].get<int>()});
}

TEST_F(OfflineScoringTest, AnOfflineEnvelopeWithAnErrorLoadsNothing) {
  Config::gameConfigJson.clear();
  auto* config = world->CreateGameObject("Config")->AddComponent<Config>();
  // Replaces the component's packed text before loading. The envelope is readable JSON, so it is
  // the error flag that has to stop the load.
  config->offLineConfig = R"({"error":true,"message":"Try later","data":""})";
  config->LoadConfig();
  // Neither the parsed configuration nor the raw text may be touched. Held text would send the
  // next load down the online path.
  EXPECT_TRUE(Config::commonConfig.empty());
  EXPECT_TRUE(Config::gameConfigJson.empty());
}

}  // namespace
