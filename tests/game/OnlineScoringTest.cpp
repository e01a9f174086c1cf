// Scoring by the economy service: the XP and coin requests, the answers the
// game relies on, and XP gains the service did not confirm, which stay on the
// device and go out again with the next XP request.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/persistence/PrefsManager.h"
#include "engine/core/Task.h"
#include "game/content/APIManager.h"
#include "game/race/PlayerManager.h"
#include "tests/game/EconomyTestSupport.h"

namespace {

using namespace economy_test;
using Orvane::Common::PersistentStorage::PrefsManager;

class OnlineScoringTest : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    MakeManager();
  }
  void MakeManager() {
    api = Make<APIManager>("API Manager", [this](APIManager& m) {
      m.isTesting = true;  // no sheet download
      m.webRequest = web;
    });
    api->OnCoinsCalculated.AddListener(api, [this](int k) { coinsReported.push_back(k); });
  }
  // Runs an XP request to its end.
  APIManager::XpAnswer Xp(int toAdd, int current) {
    auto task = api->XpRequest(toAdd, current);
    Frames(3);
    EXPECT_TRUE(task.isDone());
    return task.isDone() ? task.result() : APIManager::XpAnswer{};
  }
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
  EXPECT_EQ(r.body, R"({"game_id":")" + kGameId + R"(","to_add_xp":10,"existing_xp":100})");
  EXPECT_EQ(r.contentType, "application/json");
  bool bearer = false;
  for (const auto& [name, value] : r.headers) bearer |= name == "authorization" && value == "Bearer access-1";
  EXPECT_TRUE(bearer);
  EXPECT_TRUE(answer.confirmed);
  EXPECT_EQ(answer.total, 110);
  EXPECT_FALSE(Logged("total_xp\":110")) << "no response body in the log";
}

TEST_F(OnlineScoringTest, OnlyAnAnswerWithATotalConfirmsTheGain) {
  struct Case {
    std::string name;
    std::optional<Answer> answer;  // none: the service is not there
    bool confirmed;
  };
  const std::vector<Case> cases = {
      {"a total", Answer::Json(R"({"error":false,"data":{"total_xp":160}})"), true},
      {"an error answer", Answer::Json(R"({"error":true,"message":"Token expired"})", 401), false},
      {"error true with a total", Answer::Json(R"({"error":true,"data":{"total_xp":160}})"), false},
      {"no total", Answer::Json(R"({"error":false,"data":{}})"), false},
      {"a total that is text", Answer::Json(R"({"error":false,"data":{"total_xp":"160"}})"), false},
      {"no error member", Answer::Json(R"({"data":{"total_xp":160}})"), false},
      {"an error page", Answer::Status(502, "<html>Bad gateway</html>"), false},
      {"an empty body", Answer::Ok(""), false},
      {"no answer at all", std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(PendingFile());
    if (c.answer) transport->EnqueuePost(kXpUrl, *c.answer);
    auto answer = Xp(10, 150);
    EXPECT_EQ(answer.confirmed, c.confirmed);
    EXPECT_EQ(answer.total, c.confirmed ? 160 : 160) << "either the service's total or the gain kept on the device";
    EXPECT_EQ(APIManager::PendingXp(), c.confirmed ? 0 : 10);
  }
}

TEST_F(OnlineScoringTest, AnUnconfirmedGainGoesOutWithTheNextRequestEvenAfterARestart) {
  auto first = Xp(10, 100);  // nobody answers
  EXPECT_FALSE(first.confirmed);
  EXPECT_EQ(first.total, 110);
  EXPECT_EQ(APIManager::PendingXp(), 10);

  RestartGame();
  MakeManager();
  EXPECT_EQ(APIManager::PendingXp(), 10) << "kept in a file";
  transport->EnqueuePost(kXpUrl, Answer::Json(R"({"error":false,"data":{"total_xp":115}})"));
  auto second = Xp(5, 110);
  ASSERT_EQ(transport->requests().size(), 1u);
  // The service should hold 100: the device's 110 without the waiting 10.
  EXPECT_EQ(Body(transport->lastRequest())["to_add_xp"], 15);
  EXPECT_EQ(Body(transport->lastRequest())["existing_xp"], 100);
  EXPECT_TRUE(second.confirmed);
  EXPECT_EQ(second.total, 115);
  EXPECT_EQ(APIManager::PendingXp(), 0);
  EXPECT_FALSE(std::filesystem::exists(PendingFile()));
}

TEST_F(OnlineScoringTest, AGainOnItsWayIsNotSentTwiceAndAFailedOneIsKeptOnTop) {
  // The first request fails after the second has gone out; the second is
  // answered last.
  transport->EnqueuePost(kXpUrl, Answer::Status(500, "").After(1));
  transport->EnqueuePost(kXpUrl, Answer::Json(R"({"error":false,"data":{"total_xp":105}})").After(3));
  auto a = api->XpRequest(10, 100);
  auto b = api->XpRequest(5, 100);
  Frames(6);
  ASSERT_TRUE(a.isDone() && b.isDone());
  ASSERT_EQ(transport->requests().size(), 2u);
  EXPECT_EQ(Body(transport->requests()[0])["to_add_xp"], 10);
  EXPECT_EQ(Body(transport->requests()[1])["to_add_xp"], 5) << "the first gain was still on its way";
  EXPECT_FALSE(a.result().confirmed);
  EXPECT_TRUE(b.result().confirmed);
  // The service holds 105; the failed 10 is still the device's.
  EXPECT_EQ(b.result().total, 115);
  EXPECT_EQ(APIManager::PendingXp(), 10);

  transport->EnqueuePost(kXpUrl, Answer::Json(R"({"error":false,"data":{"total_xp":115}})"));
  EXPECT_EQ(Xp(0, 115).total, 115);
  EXPECT_EQ(Body(transport->lastRequest())["to_add_xp"], 10);
  EXPECT_EQ(Body(transport->lastRequest())["existing_xp"], 105);
  EXPECT_EQ(APIManager::PendingXp(), 0);
}

TEST_F(OnlineScoringTest, WithoutATokenNothingIsSentAndTheGainWaits) {
  SignIn("");
  auto answer = Xp(10, 40);
  EXPECT_TRUE(transport->requests().empty());
  EXPECT_FALSE(answer.confirmed);
  EXPECT_EQ(answer.total, 50);
  EXPECT_EQ(APIManager::PendingXp(), 10);
}

TEST_F(OnlineScoringTest, TheCoinAnswerSetsTheBalanceAndAnythingElseChangesNothing) {
  struct Case {
    std::string name;
    std::optional<Answer> answer;
    std::optional<int> balance;  // none: unchanged
    std::optional<int> reported;
  };
  const std::vector<Case> cases = {
      {"coins and coins won", Answer::Json(R"({"error":false,"data":{"coins":120,"added_coins":15}})"), 120, 15},
      {"an error answer", Answer::Json(R"({"error":true,"message":"Bad request"})", 400), std::nullopt, std::nullopt},
      {"no coins won", Answer::Json(R"({"error":false,"data":{"coins":120}})"), std::nullopt, std::nullopt},
      {"not JSON", Answer::Ok("coins=120"), std::nullopt, std::nullopt},
      {"no answer", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PrefsManager::SetCoins(40);
    coinsReported.clear();
    if (c.answer) transport->EnqueuePost(kCoinsUrl, *c.answer);
    api->CoinRequestEndOfQuestion(true);
    Frames(3);
    EXPECT_EQ(transport->lastRequest().url, kCoinsUrl);
    EXPECT_EQ(transport->lastRequest().body,
              R"({"game_id":")" + kGameId + R"(","game_state":"endOfQuestion","is_correct_answer":true})");
    EXPECT_EQ(PrefsManager::Coins(), c.balance.value_or(40));
    EXPECT_EQ(coinsReported, c.reported ? std::vector<int>{*c.reported} : std::vector<int>{});
  }
}

TEST_F(OnlineScoringTest, TheBossRequestNamesTheBossLevel) {
  transport->EnqueuePost(kCoinsUrl, Answer::Json(R"({"error":false,"data":{"coins":300,"added_coins":0}})"));
  api->CoinRequestEndOfBoss(3);
  Frames(3);
  EXPECT_EQ(transport->lastRequest().body,
            R"({"game_id":")" + kGameId + R"(","game_state":"bossLevel","boss_attempts":3})");
  EXPECT_EQ(PrefsManager::Coins(), 300);
}

// The player's side: what the XP on the device becomes.
class PlayerXpTest : public OnlineScoringTest {
 protected:
  void SetUp() override {
    OnlineScoringTest::SetUp();
    MakePlayerManager();
  }
  void MakePlayerManager() {
    pm = world->CreateGameObject("Player Data")->AddComponent<PlayerManager>();
    Frames(1);
    ASSERT_TRUE(pm->playerDataSet);
  }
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
  transport->EnqueuePost(kXpUrl, Answer::Json(R"({"error":false,"data":{"total_xp":110}})").After(600));
  pm->AddXp(10);
  Frames(2);
  ASSERT_EQ(transport->requests().size(), 1u);

  RestartGame();  // the answer never comes
  MakeManager();
  MakePlayerManager();
  EXPECT_EQ(pm->playerData.xp, 110);
  EXPECT_EQ(SavedXp(), 110);
  transport->EnqueuePost(kXpUrl, Answer::Json(R"({"error":false,"data":{"total_xp":115}})"));
  pm->AddXp(5);
  Frames(3);
  EXPECT_EQ(Body(transport->lastRequest())["to_add_xp"], 15) << "the lost answer's gain goes out again";
  EXPECT_EQ(Body(transport->lastRequest())["existing_xp"], 100);
  EXPECT_EQ(pm->playerData.xp, 115);
  EXPECT_EQ(APIManager::PendingXp(), 0);
}

TEST_F(PlayerXpTest, AGainWhoseManagerWentWithTheSceneReachesTheNextOne) {
  for (bool nextIsLoaded : {true, false}) {
    SCOPED_TRACE(nextIsLoaded ? "the next manager has read its files" : "no manager when the answer comes");
    pm->playerData.xp = 100;
    pm->SavePlayerData();
    std::filesystem::remove(PendingFile());
    transport->EnqueuePost(kXpUrl, Answer::Status(500, "").After(5));
    pm->AddXp(10);
    Frames(1);
    world->Destroy(pm->gameObject());
    Frames(1);
    if (nextIsLoaded) MakePlayerManager();
    Frames(8);
    if (!nextIsLoaded) MakePlayerManager();
    EXPECT_EQ(pm->playerData.xp, 110);
    EXPECT_EQ(SavedXp(), 110);
    EXPECT_EQ(APIManager::PendingXp(), 10) << "still to be confirmed";
  }
}

}  // namespace
