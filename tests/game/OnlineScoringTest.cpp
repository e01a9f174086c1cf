// Scoring by the economy service: the XP and coin requests, the answers the
// game relies on, and XP gains the service did not confirm, which stay on the
// device and go out again with the next XP request.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/persistence/PrefsManager.h"
#include "engine/core/Task.h"
#include "game/content/APIManager.h"
#include "game/content/PendingCoins.h"
#include "game/race/PlayerManager.h"
#include "tests/game/EconomyTestSupport.h"
#include "ui/economy/Config.h"

namespace {

using namespace economy_test;
using Orvane::Common::PersistentStorage::PrefsManager;
using Orvane::Common::UI::Config;

// Fixture for both kinds of report. A test queues answers on transport before the request that is
// to use them, then steps frames so that the request and its answer can run. With nothing queued a
// request stays unanswered, which is how the tests play a service that cannot be reached.
class OnlineScoringTest : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    MakeManager();
  }
  // Kept apart from SetUp so that a test can build a fresh manager after RestartGame. It points
  // api at the new manager but leaves coinsReported alone, so the events from before and after a
  // restart end up in one list.
  void MakeManager() {
    api = Make<APIManager>("API Manager", [this](APIManager& m) {
      m.isTesting = true;  // no sheet download
      m.webRequest = web;
    });
    api->OnCoinsCalculated.AddListener(api, [this](int k) { coinsReported.push_back(k); });
  }
  // Runs an XP request to its end.
  APIManager::XpAnswer Xp(int toAdd, int current) {
    // Three frames are enough for answers queued without a delay. Tests that delay an answer call
    // XpRequest themselves and step more frames.
    auto task = api->XpRequest(toAdd, current);
    Frames(3);
    // ASSERT_TRUE cannot be used in a function that returns a value, so an unfinished task fails
    // the test here and the caller goes on with a default answer.
    EXPECT_TRUE(task.isDone());
    return task.isDone() ? task.result() : APIManager::XpAnswer{};
  }
  // Holds the gains not yet confirmed. Removing this file is how the loops below start a case with
  // no XP waiting.
  std::filesystem::path PendingFile() const { return dataDir / APIManager::PendingXpSaveID; }

  APIManager* api = nullptr;
  std::vector<int> coinsReported;
};

TEST_F(OnlineScoringTest, AnXpRequestCarriesTheRecordAndTheBearerToken) {
  transport->EnqueuePost(kXpUrl, Answer::Json(R"({"error":false,"data":{"total_xp":110}})"));
  auto answer = Xp(10, 100);
  ASSERT_EQ(transport->requests().size(), 1u);
  const auto& r = transport->lastRequest();
  EXPECT_EQ(r.url, kXpUrl);
  // The id differs from run to run, so it is read out of the body and put back into the expected
  // text. Comparing the whole text also pins the order of the members and shows that there are no
  // further ones.
  const std::string id = Body(r)["report_id"];
  EXPECT_EQ(id.size(), 32u) << "the report's own id, made once";
  EXPECT_EQ(r.body, R"({"game_id":")" + kGameId + R"(","to_add_xp":10,"existing_xp":100,"report_id":")" + id + R"("})");
  EXPECT_EQ(r.contentType, "application/json");
  bool bearer = false;
  for (const auto& [name, value] : r.headers) bearer |= name == "authorization" && value == "Bearer access-1";
  EXPECT_TRUE(bearer);
  EXPECT_TRUE(answer.confirmed);
  EXPECT_EQ(answer.total, 110);
  EXPECT_FALSE(Logged("total_xp\":110")) << "no response body in the log";
}

// Each case adds 10 to 150 and ends at 160, either as the service's total or as the device's own
// sum. The total therefore cannot tell the cases apart; confirmed and the XP still waiting do.
TEST_F(OnlineScoringTest, OnlyAnAnswerWithATotalConfirmsTheGain) {
  struct Case {
    std::string name;
    std::optional<Answer> answer;  // none: the service is not there
    bool confirmed;
    int waiting;  // XP still to be sent
  };
  // There are three outcomes. A numeric total with error false confirms the gain. The 400 whose
  // envelope says out_of_range drops it unconfirmed, since sending it again would be pointless.
  // With the other answers the gain waits, including the 401 and 429, so an envelope with error
  // true is not enough to drop a gain.
  const std::vector<Case> cases = {
      {"a total", Answer::Json(R"({"error":false,"data":{"total_xp":160}})"), true, 0},
      {"an old token", Answer::Json(R"({"error":true,"message":"Please sign in again.","data":"invalid_token"})", 401),
       false, 10},
      {"too many at once", Answer::Json(R"({"error":true,"message":"Slow down","data":"too_many_reports"})", 429),
       false, 10},
      {"a refusal for good", Answer::Json(R"({"error":true,"message":"No","data":"out_of_range: to_add_xp"})", 400),
       false, 0},
      {"a 400 without the envelope", Answer::Status(400, "<html>Bad request</html>"), false, 10},
      {"error true with a total", Answer::Json(R"({"error":true,"data":{"total_xp":160}})"), false, 10},
      {"no total", Answer::Json(R"({"error":false,"data":{}})"), false, 10},
      {"a total that is text", Answer::Json(R"({"error":false,"data":{"total_xp":"160"}})"), false, 10},
      {"no error member", Answer::Json(R"({"data":{"total_xp":160}})"), false, 10},
      {"an error page", Answer::Status(502, "<html>Bad gateway</html>"), false, 10},
      {"an empty body", Answer::Ok(""), false, 10},
      {"no answer at all", std::nullopt, false, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A gain left by the case before would go out first, take the answer meant for this case and
    // raise the waiting XP from 10 to 20.
    std::filesystem::remove(PendingFile());
    if (c.answer) transport->EnqueuePost(kXpUrl, *c.answer);
    auto answer = Xp(10, 150);
    EXPECT_EQ(answer.confirmed, c.confirmed);
    EXPECT_EQ(answer.total, 160) << "either the service's total or the gain kept on the device";
    EXPECT_EQ(APIManager::PendingXp(), c.waiting);
  }
}

TEST_F(OnlineScoringTest, AnUnconfirmedGainGoesOutAgainUnderItsOwnIdEvenAfterARestart) {
  auto first = Xp(10, 100);  // nobody answers
  EXPECT_FALSE(first.confirmed);
  EXPECT_EQ(first.total, 110);
  EXPECT_EQ(APIManager::PendingXp(), 10);
  // Read before the restart, because the request list starts over with it: the count of 2 further
  // down covers only what was sent afterwards.
  const std::string firstId = Body(transport->lastRequest())["report_id"];

  RestartGame();
  MakeManager();
  EXPECT_EQ(APIManager::PendingXp(), 10) << "kept in a file";
  // One call to Xp uses both answers in the order of sending: 110 for the gain sent again (100 +
  // 10), then 115 for the new one (110 + 5).
  transport->EnqueuePost(kXpUrl, Answer::Json(R"({"error":false,"data":{"total_xp":110}})"));
  transport->EnqueuePost(kXpUrl, Answer::Json(R"({"error":false,"data":{"total_xp":115}})"));
  auto second = Xp(5, 110);
  ASSERT_EQ(transport->requests().size(), 2u);
  // The waiting gain as it first went out (the service may have applied it
  // and only the answer got lost), then the new one: the service should hold
  // 100, the device's 110 without the waiting 10.
  const auto again = Body(transport->requests()[0]);
  EXPECT_EQ(again["report_id"], firstId);
  EXPECT_EQ(again["to_add_xp"], 10);
  const auto fresh = Body(transport->requests()[1]);
  EXPECT_NE(fresh["report_id"], firstId);
  EXPECT_EQ(fresh["to_add_xp"], 5);
  EXPECT_EQ(fresh["existing_xp"], 100);
  EXPECT_TRUE(second.confirmed);
  EXPECT_EQ(second.total, 115);
  EXPECT_EQ(APIManager::PendingXp(), 0);
  // Once nothing waits the file is gone, rather than left behind with an empty list.
  EXPECT_FALSE(std::filesystem::exists(PendingFile()));
}

TEST_F(OnlineScoringTest, AGainOnItsWayIsNotSentTwiceAndAFailedOneGoesAgainWithTheNext) {
  // The first request fails after the second has gone out; the second is
  // answered last.
  transport->EnqueuePost(kXpUrl, Answer::Status(500, "").After(1));
  // The total of 105 is 100 + 5, a service that never counted the failed 10. The longer delay
  // makes this answer arrive when that failure is already known.
  transport->EnqueuePost(kXpUrl, Answer::Json(R"({"error":false,"data":{"total_xp":105}})").After(3));
  auto a = api->XpRequest(10, 100);
  auto b = api->XpRequest(5, 100);
  // Enough frames for the later of the two answers, which has a delay of 3.
  Frames(6);
  ASSERT_TRUE(a.isDone() && b.isDone());
  ASSERT_EQ(transport->requests().size(), 2u) << "the first gain was still on its way";
  EXPECT_EQ(Body(transport->requests()[0])["to_add_xp"], 10);
  EXPECT_EQ(Body(transport->requests()[1])["to_add_xp"], 5);
  EXPECT_FALSE(a.result().confirmed);
  EXPECT_TRUE(b.result().confirmed);
  // The service holds 105; the failed 10 is still the device's.
  EXPECT_EQ(b.result().total, 115);
  EXPECT_EQ(APIManager::PendingXp(), 10);

  // The gain sent again lifts the service from 105 to 115, and the request for 0 that follows
  // leaves it there, so both answers carry the same total.
  transport->EnqueuePost(kXpUrl, Answer::Json(R"({"error":false,"data":{"total_xp":115}})"));
  transport->EnqueuePost(kXpUrl, Answer::Json(R"({"error":false,"data":{"total_xp":115}})"));
  EXPECT_EQ(Xp(0, 115).total, 115);
  ASSERT_EQ(transport->requests().size(), 4u);
  EXPECT_EQ(Body(transport->requests()[2])["report_id"], Body(transport->requests()[0])["report_id"]);
  EXPECT_EQ(Body(transport->requests()[2])["to_add_xp"], 10);
  EXPECT_EQ(Body(transport->requests()[3])["to_add_xp"], 0);
  // The device's 115 less the 10 that was waiting when the call was made. A gain of 0 still goes
  // out as a request of its own after the waiting one.
  EXPECT_EQ(Body(transport->requests()[3])["existing_xp"], 105);
  EXPECT_EQ(APIManager::PendingXp(), 0);
}

TEST_F(OnlineScoringTest, AWaitingFileOfAnOlderGameBecomesOneReportWithAnIdThatStays) {
  // Written before the first frame, so the manager finds it when it starts. The temporary stream
  // closes at the end of the statement, which puts the whole text on disk before PendingXp reads
  // it.
  std::ofstream(PendingFile()) << R"({"xp":25,"unseen":0})";
  EXPECT_EQ(APIManager::PendingXp(), 25);
  Frames(4);  // the manager starts and sends what waits; nobody answers
  ASSERT_EQ(transport->requests().size(), 1u);
  const auto first = Body(transport->requests()[0]);
  EXPECT_EQ(first["to_add_xp"], 25);
  Xp(0, 200);  // nobody answers either request
  // One request from the start, then two from Xp: the waiting 25 again and the new request for 0.
  // The new one goes out although the one before it got no answer, and its gain of 0 adds nothing
  // to what waits.
  ASSERT_EQ(transport->requests().size(), 3u);
  const auto again = Body(transport->requests()[1]);
  EXPECT_EQ(again["report_id"], first["report_id"]) << "the same id each time";
  EXPECT_EQ(again["existing_xp"], 175) << "the device's XP without the waiting 25";
  EXPECT_EQ(APIManager::PendingXp(), 25);
}

TEST_F(OnlineScoringTest, WithoutATokenNothingIsSentAndTheGainWaits) {
  SignIn("");
  // The gain is treated like one that got no answer: 40 + 10 = 50 is returned and the 10 is kept,
  // although no request was made.
  auto answer = Xp(10, 40);
  EXPECT_TRUE(transport->requests().empty());
  EXPECT_FALSE(answer.confirmed);
  EXPECT_EQ(answer.total, 50);
  EXPECT_EQ(APIManager::PendingXp(), 10);
}

// Answers to one question report (expected to win 5 from the configuration's
// tables), on a balance of 40.
TEST_F(OnlineScoringTest, ACoinReportShowsItsCoinsAtOnceAndWaitsForTheServicesWord) {
  Config::gameConfigJson = R"({"question_reward":{"correct":5,"wrong":1}})";
  // The balance, the reports kept and the coins passed to the event once the answer has been
  // handled; reported is empty when no event may be raised.
  struct Case {
    std::string name;
    std::optional<Answer> answer;
    int balance;
    size_t waiting;  // reports kept
    std::optional<int> reported;
  };
  // An accepted answer replaces the estimate of 45 with the service's 120 and reports its 15 coins
  // instead of the expected 5. The 400 refusal takes the 5 back, leaving 40, and drops the report.
  // The others leave 45 and keep the report, even the one that has a balance but no added_coins.
  const std::vector<Case> cases = {
      {"coins and coins won",
       Answer::Json(R"({"error":false,"data":{"coins":120,"added_coins":15,"balance_version":3}})"), 120, 0, 15},
      {"a refusal for good", Answer::Json(R"({"error":true,"message":"No","data":"not_plausible: typing_ms"})", 400),
       40, 0, std::nullopt},
      {"an old token", Answer::Json(R"({"error":true,"message":"Please sign in again.","data":"invalid_token"})", 401),
       45, 1, std::nullopt},
      {"too many at once", Answer::Json(R"({"error":true,"data":"too_many_reports"})", 429), 45, 1, std::nullopt},
      {"no coins won", Answer::Json(R"({"error":false,"data":{"coins":120}})"), 45, 1, std::nullopt},
      {"not JSON", Answer::Ok("coins=120"), 45, 1, std::nullopt},
      {"a server error", Answer::Status(500, R"({"error":true,"data":"store_failed"})"), 45, 1, std::nullopt},
      {"no answer", std::nullopt, 45, 1, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A report kept by an earlier case would go out along with this one, and could take its answer
    // and change the counts.
    PendingCoins::Forget();
    PrefsManager::SetCoins(40);
    coinsReported.clear();
    if (c.answer) {
      Answer late = *c.answer;
      // The delay keeps the answer away while the shown 45 and the saved report are checked. Both
      // must already hold when CoinRequestEndOfQuestion returns, before a frame has run.
      transport->EnqueuePost(kCoinsUrl, late.After(1));
    }
    api->CoinRequestEndOfQuestion(true);
    EXPECT_EQ(PrefsManager::Coins(), 45) << "shown before any answer";
    EXPECT_EQ(PendingCoins::Count(), 1u) << "saved before it goes out";
    Frames(4);
    // The request list grows from case to case, so the newest entry is the one to look at.
    const auto body = Body(transport->lastRequest());
    EXPECT_EQ(transport->lastRequest().url, kCoinsUrl);
    EXPECT_EQ(body["game_state"], "endOfQuestion");
    EXPECT_EQ(body["is_correct_answer"], true);
    EXPECT_EQ(body["report_id"].get<std::string>().size(), 32u);
    EXPECT_EQ(PrefsManager::Coins(), c.balance);
    EXPECT_EQ(PendingCoins::Count(), c.waiting);
    EXPECT_EQ(coinsReported, c.reported ? std::vector<int>{*c.reported} : std::vector<int>{});
  }
  EXPECT_FALSE(Logged("coins\":120")) << "no response body in the log";
}

TEST_F(OnlineScoringTest, AKeptCoinReportGoesAgainUnderItsIdWithTheNextOneAndAtTheNextStart) {
  Config::gameConfigJson = R"({"question_reward":{"correct":5,"wrong":1}})";
  PrefsManager::SetCoins(40);
  api->CoinRequestEndOfQuestion(true);  // nobody answers
  Frames(2);
  const std::string firstId = Body(transport->lastRequest())["report_id"];
  EXPECT_EQ(PrefsManager::Coins(), 45);

  RestartGame();
  // Set again so that the reports made after the restart are worth 5 and 1, whatever the restart
  // did to the configuration.
  Config::gameConfigJson = R"({"question_reward":{"correct":5,"wrong":1}})";
  MakeManager();
  transport->EnqueuePost(kCoinsUrl,
                         Answer::Json(R"({"error":false,"data":{"coins":45,"added_coins":5,"balance_version":1}})"));
  Frames(3);  // the manager sends what waits once the player is signed in
  ASSERT_EQ(transport->requests().size(), 1u);
  EXPECT_EQ(Body(transport->lastRequest())["report_id"], firstId);
  EXPECT_EQ(PendingCoins::Count(), 0u);
  // The 5 coins were already in the shown 45. The service's balance replaces that figure and is
  // not added to it, so the result is not 50.
  EXPECT_EQ(PrefsManager::Coins(), 45);

  // With the next report: the waiting one first, then the new one.
  api->CoinRequestEndOfQuestion(false);  // nobody answers
  Frames(2);
  const std::string secondId = Body(transport->lastRequest())["report_id"];
  // A wrong answer is worth 1, so 45 becomes 46 before the service has said anything.
  EXPECT_EQ(PrefsManager::Coins(), 46);
  transport->EnqueuePost(kCoinsUrl,
                         Answer::Json(R"({"error":false,"data":{"coins":46,"added_coins":1,"balance_version":2}})"));
  transport->EnqueuePost(kCoinsUrl,
                         Answer::Json(R"({"error":false,"data":{"coins":51,"added_coins":5,"balance_version":3}})"));
  api->CoinRequestEndOfQuestion(true);
  Frames(3);
  // Counted since the restart: the first report sent again, the wrong answer's report, that one
  // once more, and the new report. Entries 2 and 3 are the pair sent by the last call.
  ASSERT_EQ(transport->requests().size(), 4u);
  EXPECT_EQ(Body(transport->requests()[2])["report_id"], secondId);
  EXPECT_NE(Body(transport->requests()[3])["report_id"], secondId);
  EXPECT_EQ(PrefsManager::Coins(), 51);
  EXPECT_EQ(coinsReported, std::vector<int>{5}) << "only the new report's coins are the event's";
  EXPECT_FALSE(std::filesystem::exists(dataDir / PendingCoins::SaveID));
}

// Two reports go out; the service answers the second first and the first
// last. The older balance must not replace the newer one.
TEST_F(OnlineScoringTest, AnswersThatComeBackInReverseOrderLeaveTheNewerBalance) {
  Config::gameConfigJson = R"({"question_reward":{"correct":5,"wrong":1}})";
  PrefsManager::SetCoins(100);
  // Answers are handed out in the order of the requests, and the delays turn their arrival around:
  // version 7 belongs to the first report and comes last, version 8 to the second and comes first.
  transport->EnqueuePost(
      kCoinsUrl, Answer::Json(R"({"error":false,"data":{"coins":105,"added_coins":5,"balance_version":7}})").After(4));
  transport->EnqueuePost(
      kCoinsUrl, Answer::Json(R"({"error":false,"data":{"coins":106,"added_coins":1,"balance_version":8}})").After(1));
  api->CoinRequestEndOfQuestion(true);
  api->CoinRequestEndOfQuestion(false);
  // Both estimates count at once: 100 + 5 + 1.
  EXPECT_EQ(PrefsManager::Coins(), 106);
  // Past the delay of 1 but short of the delay of 4, so only the second report is answered.
  Frames(3);
  // The newer balance, and the first report's coins as long as its own
  // answer has not said it is in there.
  EXPECT_EQ(PrefsManager::Coins(), 111);
  Frames(4);
  EXPECT_EQ(PrefsManager::Coins(), 106) << "the older answer came last: its balance of 105 is not taken";
  EXPECT_EQ(PendingCoins::Count(), 0u);
  // The event follows the order of the answers, and a balance that comes too late to be used still
  // reports its coins.
  EXPECT_EQ(coinsReported, (std::vector<int>{1, 5}));
}

// A purchase answered while a race's report is still on its way: the balance
// shown keeps the waiting coins on top of the purchase's balance, and the
// report's late answer, older than the purchase, does not undo the purchase.
TEST_F(OnlineScoringTest, APurchaseAnsweredWhileAReportWaitsIsNeitherDroppedNorUndone) {
  Config::gameConfigJson = R"({"question_reward":{"correct":5,"wrong":1}})";
  PrefsManager::SetCoins(100);
  transport->EnqueuePost(
      kCoinsUrl, Answer::Json(R"({"error":false,"data":{"coins":105,"added_coins":5,"balance_version":8}})").After(4));
  api->CoinRequestEndOfQuestion(true);
  ASSERT_EQ(PrefsManager::Coins(), 105);
  // The service applied the report (version 8), then the purchase of 50 (9).
  EXPECT_EQ(PendingCoins::Answered(55, 9), 60) << "the report's 5 coins still wait on top";
  // Version 6 is below the 9 already counted, so the 70 is ignored and the result stays 55 + 5.
  EXPECT_EQ(PendingCoins::Answered(70, 6), 60) << "an answer older than the newest counted changes nothing";
  PrefsManager::SetCoins(60);
  Frames(6);
  // The answer ends the wait of the 5 coins, which takes 60 back to 55; its own balance of 105 is
  // passed over because 8 is below 9.
  EXPECT_EQ(PrefsManager::Coins(), 55) << "the report's answer (version 8) is older than the purchase's";
  EXPECT_EQ(PendingCoins::Count(), 0u);
  // Although -1 is below the 9 counted before, this balance is taken, unlike the 70 that came with
  // version 6.
  EXPECT_EQ(PendingCoins::Answered(40, -1), 40) << "with nothing waiting the answer is the balance";
}

// More reports wait than go out with one new report: once the service
// answers again, they follow one another until none is left, each counted
// once by the balance the service keeps.
TEST_F(OnlineScoringTest, ManyWaitingReportsAllGoOutOnceTheServiceIsBack) {
  Config::gameConfigJson = R"({"question_reward":{"correct":5,"wrong":1}})";
  PrefsManager::SetCoins(0);
  for (int i = 0; i < 12; ++i) api->CoinRequestEndOfQuestion(true);  // nobody answers
  Frames(3);
  EXPECT_EQ(PendingCoins::Count(), 12u);
  // Twelve reports at 5 coins each, all shown while none is confirmed.
  EXPECT_EQ(PrefsManager::Coins(), 60);

  // The handler plays a service that counts a report once: an id sent twice stays one entry, so
  // the balance is 5 for each different report, for example 15 after three.
  std::set<std::string> applied;
  long long version = 0;
  transport->SetHandler([&](const engine::TransportRequest& r) -> std::optional<Answer> {
    const std::string id = Body(r)["report_id"];
    applied.insert(id);
    const int coins = 5 * static_cast<int>(applied.size());
    // The version goes up with each answer, so no answer looks older than the one before and each
    // balance can be taken.
    return Answer::Json(R"({"error":false,"data":{"coins":)" + std::to_string(coins) +
                        R"(,"added_coins":5,"balance_version":)" + std::to_string(++version) + "}}");
  });
  api->CoinRequestEndOfQuestion(true);
  // No further report is made during these frames, so the waiting ones have to follow one another
  // by themselves.
  Frames(20);
  EXPECT_EQ(PendingCoins::Count(), 0u);
  // The twelve that waited and the new one, which gives 13 * 5 = 65 coins.
  EXPECT_EQ(applied.size(), 13u);
  EXPECT_EQ(PrefsManager::Coins(), 65);
}

TEST_F(OnlineScoringTest, TheProfilesBalanceKeepsTheCoinsStillWaiting) {
  Config::gameConfigJson = R"({"question_reward":{"correct":5,"wrong":1}})";
  api->CoinRequestEndOfQuestion(true);  // nobody answers
  Frames(2);
  // The profile's 300 does not contain the unanswered report yet, so its 5 coins are put on top.
  // Once the report is forgotten, the same call returns the plain 300.
  EXPECT_EQ(PendingCoins::WithWaiting(300), 305);
  PendingCoins::Forget();
  EXPECT_EQ(PendingCoins::WithWaiting(300), 300);
}

TEST_F(OnlineScoringTest, TheBossRequestNamesTheBossLevel) {
  // This answer has no balance_version, and its balance of 300 is taken all the same.
  transport->EnqueuePost(kCoinsUrl, Answer::Json(R"({"error":false,"data":{"coins":300,"added_coins":0}})"));
  api->CoinRequestEndOfBoss(3);
  Frames(3);
  // ordered_json keeps the members as they were sent, while the plain json type would sort them by
  // name and the comparison of the text would no longer show their order. The id is removed first
  // because it is different each time.
  auto body = nlohmann::ordered_json::parse(transport->lastRequest().body);
  body.erase("report_id");
  EXPECT_EQ(body.dump(), R"({"game_id":")" + kGameId + R"(","game_state":"bossLevel","boss_attempts":3})");
  EXPECT_EQ(PrefsManager::Coins(), 300);
}

// The player's side: what the XP on the device becomes.
class PlayerXpTest : public OnlineScoringTest {
 protected:
  // The base class makes the APIManager first, so it is there when the player manager starts; the
  // restart test below keeps the same order.
  void SetUp() override {
    OnlineScoringTest::SetUp();
    MakePlayerManager();
  }
  // The frame lets the new component start and load its data, which playerDataSet confirms. A
  // failed ASSERT leaves only this helper, so a test body that calls it would carry on.
  void MakePlayerManager() {
    pm = world->CreateGameObject("Player Data")->AddComponent<PlayerManager>();
    Frames(1);
    ASSERT_TRUE(pm->playerDataSet);
  }
  // Loads the data again through the very manager that pm points to, replacing what it has in
  // memory. That is why the tests check pm->playerData.xp before they call this.
  int SavedXp() {
    PlayerManager* fresh = pm;
    fresh->SetPlayerData();
    return fresh->playerData.xp;
  }
  PlayerManager* pm = nullptr;
};

TEST_F(PlayerXpTest, AGainTheServiceDidNotConfirmCountsOnTheDevice) {
  pm->playerData.xp = 100;
  pm->SavePlayerData();
  pm->AddXp(10);  // nobody answers
  Frames(3);
  EXPECT_EQ(pm->playerData.xp, 110);
  EXPECT_EQ(SavedXp(), 110);
  EXPECT_EQ(APIManager::PendingXp(), 10);
}

TEST_F(PlayerXpTest, AServiceTotalNeverLowersTheXpShown) {
  struct Case {
    std::string name;
    int total;
    int expected;
  };
  // Both cases start from 200: 260 is taken, while 50 leaves the 200 in place, in memory and in
  // the saved data.
  const std::vector<Case> cases = {
      {"a higher total is taken", 260, 260},
      {"a lower total is not", 50, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pm->playerData.xp = 200;
    pm->SavePlayerData();
    transport->EnqueuePost(kXpUrl,
                           Answer::Json(R"({"error":false,"data":{"total_xp":)" + std::to_string(c.total) + "}}"));
    pm->UpdateXpToDB();
    Frames(3);
    EXPECT_EQ(pm->playerData.xp, c.expected);
    EXPECT_EQ(SavedXp(), c.expected);
  }
}

TEST_F(PlayerXpTest, AGainOnItsWayWhenTheGameEndsCountsAtTheNextStart) {
  pm->playerData.xp = 100;
  pm->SavePlayerData();
  // The delay is far longer than the frames run before the restart, so the request has gone out
  // but its answer cannot arrive in time.
  transport->EnqueuePost(kXpUrl, Answer::Json(R"({"error":false,"data":{"total_xp":110}})").After(600));
  pm->AddXp(10);
  Frames(2);
  ASSERT_EQ(transport->requests().size(), 1u);
  const std::string lostId = Body(transport->lastRequest())["report_id"];

  RestartGame();  // the answer never comes
  // Queued before the managers are made, because the start itself sends the waiting report.
  transport->EnqueuePost(kXpUrl, Answer::Json(R"({"error":false,"data":{"total_xp":110}})"));
  MakeManager();
  MakePlayerManager();
  // The gain counts once: 110, neither the 100 from before it nor 120 from adding it a second
  // time.
  EXPECT_EQ(pm->playerData.xp, 110);
  EXPECT_EQ(SavedXp(), 110);
  Frames(2);
  // The start sends the lost answer's report again, under its id.
  ASSERT_GE(transport->requests().size(), 1u);
  EXPECT_EQ(Body(transport->requests()[0])["report_id"], lostId);
  EXPECT_EQ(Body(transport->requests()[0])["to_add_xp"], 10);
  EXPECT_EQ(APIManager::PendingXp(), 0);
  transport->EnqueuePost(kXpUrl, Answer::Json(R"({"error":false,"data":{"total_xp":115}})"));
  pm->AddXp(5);
  Frames(3);
  EXPECT_EQ(Body(transport->lastRequest())["to_add_xp"], 5);
  // Nothing waits any more, so the full 110 is sent. Had the 10 still been waiting, this would be
  // 100.
  EXPECT_EQ(Body(transport->lastRequest())["existing_xp"], 110);
  EXPECT_EQ(pm->playerData.xp, 115);
  EXPECT_EQ(APIManager::PendingXp(), 0);
}

TEST_F(PlayerXpTest, AGainWhoseManagerWentWithTheSceneReachesTheNextOne) {
  for (bool nextIsLoaded : {true, false}) {
    SCOPED_TRACE(nextIsLoaded ? "the next manager has read its files" : "no manager when the answer comes");
    pm->playerData.xp = 100;
    pm->SavePlayerData();
    // Clears the gain that the first round leaves waiting; otherwise the second round would end
    // with 20 instead of 10.
    std::filesystem::remove(PendingFile());
    transport->EnqueuePost(kXpUrl, Answer::Status(500, "").After(5));
    pm->AddXp(10);
    Frames(1);
    // Only the player's manager goes; the APIManager stays and still has the request on its way.
    // pm must not be used until MakePlayerManager has set it again.
    world->Destroy(pm->gameObject());
    Frames(1);
    // The failure has a delay of 5. Made here, the new manager has loaded its data before the
    // failure arrives; made after the 8 frames, it has to find the gain when it loads.
    if (nextIsLoaded) MakePlayerManager();
    Frames(8);
    if (!nextIsLoaded) MakePlayerManager();
    EXPECT_EQ(pm->playerData.xp, 110);
    EXPECT_EQ(SavedXp(), 110);
    EXPECT_EQ(APIManager::PendingXp(), 10) << "still to be confirmed";
  }
}

}  // namespace
