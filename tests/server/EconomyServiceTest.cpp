/*
 * Checks how game reports become coins and XP, first the parsing alone and then the whole service
 * on an SQLite file. The plain tests hand JSON straight to ReadCoinEvent, which yields either a
 * CoinEvent or a string that names the refusal. The fixture's tests sign in an anonymous player,
 * send reports with that player's bearer token and compare the replies with the progress read back
 * from the store. Time comes from a counter in the fixture, so the pace limit can be tested
 * without waiting.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "server/AccountService.h"
#include "server/EconomyService.h"
#include "server/SqliteStore.h"
#include "support/TestWorld.h"

namespace {

using nlohmann::json;
using server::CoinEvent;
using server::EconomyService;
using server::GameConfig;

// Expected coins are taken from this config instead of written as numbers, so the tests hold when
// the rewards change. Bodies sent to the service need this id; another game's id is answered with
// 404.
const GameConfig kGame = GameConfig::Sprintvale();

// A valid report that each test bends to its needs. The five results match the five characters of
// "a cat", space included, and 1500 ms is well above the 200 ms those characters need. It has no
// report_id, so a test about repeats has to add one.
json Race() {
  return {{"game_id", kGame.id},
          {"game_state", "endOfTournament"},
          {"input_sentence", "a cat"},
          {"input_results", {true, true, true, false, true}},
          {"level_end_rank", "rank_1"},
          {"tournament_end_rank", "rank_3"},
          {"wpm_count", 25},
          {"typing_ms", 1500}};
}

TEST(EconomyService, ReadsARaceReportAsTheGameSendsIt) {
  auto event = EconomyService::ReadCoinEvent(Race(), kGame);
  // The message after << is evaluated on failure alone, so its std::get does not throw when the
  // event is good. ASSERT also ends the test before the next line could throw on a refusal.
  ASSERT_TRUE(std::holds_alternative<CoinEvent>(event)) << std::get<std::string>(event);
  const CoinEvent& e = std::get<CoinEvent>(event);
  EXPECT_EQ(e.kind, CoinEvent::Kind::EndOfTournament);
  EXPECT_EQ(e.sentence, U"a cat");
  EXPECT_EQ(e.results, (std::vector<bool>{true, true, true, false, true}));
  EXPECT_EQ(e.tournamentRank, "rank_3");
  EXPECT_EQ(e.wpm, 25);

  // Characters are code points: "é" is one letter, two bytes.
  json accented = Race();
  // Four code points but five bytes in UTF-8. Four results match it; a count by bytes would ask
  // for five and refuse the report.
  accented["input_sentence"] = "caf\u00e9";
  accented["input_results"] = {true, true, true, true};
  EXPECT_TRUE(std::holds_alternative<CoinEvent>(EconomyService::ReadCoinEvent(accented, kGame)));
}

TEST(EconomyService, RefusesReportsNoRaceCouldHaveMade) {
  const struct {
    const char* what;
    const char* member;  // changed in Race(); "-" prefix removes it
    json value;
    const char* code;
  } cases[] = {
      {"a result too few", "input_results", {true, true, true, true}, "results_do_not_match_sentence"},
      {"a result too many", "input_results", {true, true, true, true, true, true}, "results_do_not_match_sentence"},
      {"a result that is not a boolean", "input_results", {true, true, 1, true, true}, "not_a_boolean: input_results"},
      {"an unknown race rank", "level_end_rank", "rank_9", "unknown_rank: level_end_rank"},
      {"an empty race rank", "level_end_rank", "", "unknown_rank: level_end_rank"},
      {"an unknown tournament rank", "tournament_end_rank", "first", "unknown_rank: tournament_end_rank"},
      {"a speed past any child's", "wpm_count", 401, "out_of_range: wpm_count"},
      {"a negative speed", "wpm_count", -1, "out_of_range: wpm_count"},
      {"a speed as text", "wpm_count", "25", "not_a_whole_number: wpm_count"},
      {"a fractional speed", "wpm_count", 25.5, "not_a_whole_number: wpm_count"},
      {"an empty sentence", "input_sentence", "", "bad_sentence"},
      {"an overlong sentence", "input_sentence", std::string(1001, 'a'), "bad_sentence"},
      {"no sentence", "-input_sentence", nullptr, "missing_field: input_sentence"},
      {"no speed", "-wpm_count", nullptr, "missing_field: wpm_count"},
      {"an unknown state", "game_state", "endOfEverything", "unknown_game_state"},
      // Five letters take at least 200 ms at 25 characters a second.
      {"letters typed faster than anyone can", "typing_ms", 199, "not_plausible: typing_ms"},
      {"no typing time", "-typing_ms", nullptr, "missing_field: typing_ms"},
      {"a negative typing time", "typing_ms", -1, "out_of_range: typing_ms"},
      {"a state that is not text", "game_state", 3, "not_text: game_state"},
  };
  // Each case bends one member of a fresh report, so an earlier case can't influence a later one.
  // The empty and the 1001-character sentence no longer fit the five results either; expecting
  // bad_sentence for them also fixes that the sentence is judged before the count.
  for (const auto& c : cases) {
    json body = Race();
    std::string member = c.member;
    // "-wpm_count" erases wpm_count. Setting the member to null would not do, because it would
    // still be present and a missing field has its own code.
    if (member[0] == '-') {
      body.erase(member.substr(1));
    } else {
      body[member] = c.value;
    }
    auto event = EconomyService::ReadCoinEvent(body, kGame);
    ASSERT_TRUE(std::holds_alternative<std::string>(event)) << c.what;
    EXPECT_EQ(std::get<std::string>(event), c.code) << c.what;
  }
  // Whole bodies for the states that need other members than a race does. 18446744073709551615 is
  // 2^64 - 1 and would become -1 in an int64_t, so the range has to hold for unsigned JSON numbers
  // too.
  const struct {
    json body;
    const char* code;
  } others[] = {
      {{{"game_state", "endOfQuestion"}}, "missing_field: is_correct_answer"},
      {{{"game_state", "endOfQuestion"}, {"is_correct_answer", "yes"}}, "not_a_boolean: is_correct_answer"},
      {{{"game_state", "bossLevel"}, {"boss_attempts", 0}}, "out_of_range: boss_attempts"},
      {{{"game_state", "bossLevel"}, {"boss_attempts", 18446744073709551615ull}}, "out_of_range: boss_attempts"},
      {json::array(), "not_an_object"},
  };
  for (const auto& c : others) {
    auto event = EconomyService::ReadCoinEvent(c.body, kGame);
    ASSERT_TRUE(std::holds_alternative<std::string>(event)) << c.body.dump();
    EXPECT_EQ(std::get<std::string>(event), c.code) << c.body.dump();
  }
}

// Gives each test its own SQLite file and one signed-in anonymous player. The store is built
// first, then the accounts, then the economy, because each later object is handed references to
// the earlier ones.
class EconomyStore : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::MakeTempDir("economy");
    config_.passwordHashing = {1, 64, 1};
    store_ = std::make_unique<server::SqliteStore>(dir_ / "server.db");
    accounts_ = std::make_unique<server::AccountService>(*store_, config_);
    // The lambda reads nowMs_ at each call, so a test moves the service's time by changing the
    // member.
    economy_ = std::make_unique<EconomyService>(*accounts_, *store_, config_, [this] { return nowMs_; });
    auto form =
        server::FormBody::Parse("countryCode=US&timeZoneName=UTC&timeZoneOffsetInSeconds=0&game_name=Sprintvale");
    server::Reply r = accounts_->AnonymousSignIn(*form, "127.0.0.1");
    bearer_ = "Bearer " + r.body["data"]["accessToken"].get<std::string>();
  }
  // Released in the reverse of the building order, so no object outlives one it was given. The
  // folder goes last, since on Windows an open database file can't be deleted.
  void TearDown() override {
    economy_.reset();
    accounts_.reset();
    store_.reset();
    std::filesystem::remove_all(dir_);
  }

  // Sends no report_id, so two equal calls are two gains and not a repeat.
  server::Reply Xp(int64_t toAdd, int64_t existing) {
    return economy_->AddXp({{"game_id", kGame.id}, {"to_add_xp", toAdd}, {"existing_xp", existing}}, bearer_);
  }

  // std::get throws if the token is refused, so a test that deletes the account has to fetch the
  // id first.
  std::string Me() { return std::get<server::Account>(accounts_->Authenticate(bearer_)).id; }

  // An empty reportId leaves the member out. Sending it as "" would be refused with 400.
  json Question(const std::string& reportId, bool right = true) {
    json q = {{"game_id", kGame.id}, {"game_state", "endOfQuestion"}, {"is_correct_answer", right}};
    if (!reportId.empty()) q["report_id"] = reportId;
    return q;
  }

  // Milliseconds. The clock stands still unless a test moves it, so reports sent in a loop all
  // fall in the same instant.
  int64_t nowMs_ = 1'800'000'000'000;
  std::filesystem::path dir_;
  server::ServerConfig config_;
  std::unique_ptr<server::SqliteStore> store_;
  std::unique_ptr<server::AccountService> accounts_;
  std::unique_ptr<EconomyService> economy_;
  std::string bearer_;
};

TEST_F(EconomyStore, TheDevicesXpOnlySeedsAPlayerTheServerHoldsNoXpFor) {
  // Coins first make a row without XP; the first XP report still seeds.
  ASSERT_EQ(
      economy_->CalculateCoins({{"game_id", kGame.id}, {"game_state", "bossLevel"}, {"boss_attempts", 2}}, bearer_)
          .status,
      200);
  // The row made by the coins holds no XP yet, so the device's figure is taken as the start: 500 +
  // 30 = 530.
  server::Reply first = Xp(30, 500);
  ASSERT_EQ(first.status, 200) << first.body.dump();
  EXPECT_EQ(first.body["data"]["total_xp"], 530);
  // Two quick gains that both carry the XP the device had before either.
  EXPECT_EQ(Xp(40, 500).body["data"]["total_xp"], 570);
  // From the second report on the 500 is ignored: 530 + 40 = 570, then 570 + 25 = 595. Adding to
  // the device's figure again would give 540 and 525 and lose gains.
  EXPECT_EQ(Xp(25, 500).body["data"]["total_xp"], 595);
  EXPECT_EQ(Xp(0, 0).body["data"]["total_xp"], 595) << "a refresh with a lower XP lowers nothing";
  EXPECT_EQ(Xp(-5, 0).status, 400);
  EXPECT_EQ(Xp(EconomyService::kMaxXpGain + 1, 0).status, 400);

  // A token outlives its account by up to an hour; the account's XP does not.
  const std::string id = Me();
  ASSERT_TRUE(store_->DeleteAccount(id));
  EXPECT_EQ(Xp(10, 0).status, 401);
  EXPECT_EQ(
      economy_->CalculateCoins({{"game_id", kGame.id}, {"game_state", "bossLevel"}, {"boss_attempts", 1}}, bearer_)
          .status,
      401);
  // For a player without a row the store answers a default GameProgress, so this shows that
  // neither refused call wrote anything under the old id.
  EXPECT_EQ(store_->GetGameProgress(id, kGame.id), server::GameProgress{}) << "no row for a deleted account";
}

TEST_F(EconomyStore, CoinsAddUpToTheBalanceTheServerHolds) {
  json question = {{"game_id", kGame.id}, {"game_state", "endOfQuestion"}, {"is_correct_answer", true}};
  server::Reply a = economy_->CalculateCoins(question, bearer_);
  ASSERT_EQ(a.status, 200) << a.body.dump();
  EXPECT_EQ(a.body["data"]["added_coins"], kGame.questionCorrect);
  EXPECT_EQ(a.body["data"]["coins"], kGame.questionCorrect);
  question["is_correct_answer"] = false;
  server::Reply b = economy_->CalculateCoins(question, bearer_);
  EXPECT_EQ(b.body["data"]["added_coins"], kGame.questionWrong);
  // added_coins is the share of this one report, while coins is the running total after it.
  EXPECT_EQ(b.body["data"]["coins"], kGame.questionCorrect + kGame.questionWrong);

  json bad = Race();
  bad["input_results"] = {true};
  EXPECT_EQ(economy_->CalculateCoins(bad, bearer_).status, 400);
  json otherGame = question;
  otherGame["game_id"] = "gdoffline00000000001";
  EXPECT_EQ(economy_->CalculateCoins(otherGame, bearer_).status, 404);
  EXPECT_EQ(economy_->CalculateCoins(question, "Bearer forged").status, 401);
  // Read after three refusals: a malformed race (400), another game (404) and a forged token
  // (401). The balance must still be the sum of the two good questions.
  EXPECT_EQ(store_->GetGameProgress(Me(), kGame.id).coins, kGame.questionCorrect + kGame.questionWrong)
      << "refused reports change nothing";
}

TEST_F(EconomyStore, AReportIdCountsOnceAndARepeatGetsTheFirstAnswer) {
  server::Reply first = economy_->CalculateCoins(Question("r-1"), bearer_);
  ASSERT_EQ(first.status, 200) << first.body.dump();
  // The answer was lost; the device sends the same report again, later, when
  // the balance has moved on.
  ASSERT_EQ(economy_->CalculateCoins(Question("r-2", false), bearer_).status, 200);
  server::Reply repeat = economy_->CalculateCoins(Question("r-1"), bearer_);
  EXPECT_EQ(repeat.status, 200);
  // The repeat returns the data of the first reply, so its coins are the balance after r-1 alone
  // even though r-2 has been counted since. The store, read next, shows r-1 counted once.
  EXPECT_EQ(repeat.body["data"], first.body["data"]) << "the first answer, version and all";
  EXPECT_EQ(store_->GetGameProgress(Me(), kGame.id).coins, kGame.questionCorrect + kGame.questionWrong);

  json race = Race();
  race["report_id"] = "race-1";
  server::Reply raceFirst = economy_->CalculateCoins(race, bearer_);
  ASSERT_EQ(raceFirst.status, 200) << raceFirst.body.dump();
  EXPECT_EQ(economy_->CalculateCoins(race, bearer_).body["data"], raceFirst.body["data"]);

  json xp = {{"game_id", kGame.id}, {"to_add_xp", 30}, {"existing_xp", 100}, {"report_id", "x-1"}};
  // The first send seeds 100 and adds 30. The same id again answers 130 and not 160, and the
  // stored XP agrees.
  EXPECT_EQ(economy_->AddXp(xp, bearer_).body["data"]["total_xp"], 130);
  EXPECT_EQ(economy_->AddXp(xp, bearer_).body["data"]["total_xp"], 130);
  EXPECT_EQ(store_->GetGameProgress(Me(), kGame.id).xp, 130);
  // An id is the player's own: another player's report of the same id counts.
  auto form = server::FormBody::Parse("countryCode=US&timeZoneName=UTC&timeZoneOffsetInSeconds=0&game_name=Sprintvale");
  const std::string other =
      "Bearer " + accounts_->AnonymousSignIn(*form, "127.0.0.1").body["data"]["accessToken"].get<std::string>();
  // The other player has no XP yet, so the same body seeds and counts afresh: 100 + 30 = 130.
  EXPECT_EQ(economy_->AddXp(xp, other).body["data"]["total_xp"], 130);
  EXPECT_EQ(economy_->CalculateCoins(Question("r-1"), other).body["data"]["coins"], kGame.questionCorrect);

  // An id of one kind of report is not another kind's.
  EXPECT_EQ(economy_->CalculateCoins(Question("x-1"), bearer_).status, 409);
  const struct {
    json id;
    int status;
  } badIds[] = {{"", 400}, {std::string(65, 'a'), 400}, {"a b", 400}, {"r\n1", 400}, {42, 400}};
  // The id is set by hand here because Question takes a string, and one case is a number.
  for (const auto& b : badIds) {
    json q = Question("");
    q["report_id"] = b.id;
    EXPECT_EQ(economy_->CalculateCoins(q, bearer_).status, b.status) << b.id.dump();
  }
}

TEST_F(EconomyStore, EveryBalanceCarriesAVersionThatGrowsWithEachChange) {
  server::Reply a = economy_->CalculateCoins(Question("v-1"), bearer_);
  server::Reply b = Xp(10, 0);
  server::Reply c = economy_->CalculateCoins(Question("v-2"), bearer_);
  // Coin and XP reports draw on one rising version, so a client can tell which of two replies is
  // newer. The test asks for growth, not for steps of one.
  const int64_t va = a.body["data"]["balance_version"], vb = b.body["data"]["balance_version"],
                vc = c.body["data"]["balance_version"];
  EXPECT_LT(va, vb);
  EXPECT_LT(vb, vc);
}

TEST_F(EconomyStore, ReportsComeNoFasterThanRacesCanBePlayed) {
  // Taken from the config, so the loop uses up exactly the allowance whatever its size. Each race
  // needs its own id, or it would be answered as a repeat and use up nothing.
  const int burst = config_.reportsPerPlayer.count;
  for (int i = 0; i < burst; ++i) {
    json race = Race();
    race["report_id"] = "pace-" + std::to_string(i);
    ASSERT_EQ(economy_->CalculateCoins(race, bearer_).status, 200) << i;
  }
  json tooMany = Race();
  tooMany["report_id"] = "pace-extra";
  server::Reply refused = economy_->CalculateCoins(tooMany, bearer_);
  EXPECT_EQ(refused.status, 429);
  EXPECT_EQ(refused.body["data"], "too_many_reports");
  // A repeat of an applied report is answered still; questions count apart.
  json repeat = Race();
  repeat["report_id"] = "pace-0";
  // Answered although the allowance is spent, so a known id has to be recognised before the pace
  // limit can refuse it.
  EXPECT_EQ(economy_->CalculateCoins(repeat, bearer_).status, 200);
  EXPECT_EQ(economy_->CalculateCoins(Question("q-1"), bearer_).status, 200);
  // Five seconds later one more race fits (12 a minute).
  nowMs_ += 5000;
  // 60 seconds divided by 12 races gives one place every 5 seconds. The earlier refusal did not
  // use up the id pace-extra, so the same report now counts as new. It takes the one free place,
  // and the next race is refused again.
  EXPECT_EQ(economy_->CalculateCoins(tooMany, bearer_).status, 200);
  EXPECT_EQ(economy_->CalculateCoins(Race(), bearer_).status, 429);
}

}  // namespace
