// Four races on one subject: points by place, XP, the round counter, the
// standings and the podiums; and the warm-up switch of the menu.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/PlayerPrefs.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/content/APIManager.h"
#include "game/content/PopupQA.h"
#include "game/race/CoinCountUp.h"
#include "game/race/MatchUI.h"
#include "game/race/Podium.h"
#include "game/race/PodiumBoard.h"
#include "game/race/TopicSetter.h"
#include "game/race/WarmupManager.h"
#include "tests/game/RaceTestSupport.h"
#include "ui/economy/Config.h"
#include "ui/shell/HCUIManager.h"

namespace {

using race_test::RaceTest;
using Progression = engine::platform::RecordingGameAnalytics::Progression;

constexpr float kSlow = 10;    // a racer still far behind when the player is home
constexpr float kFast = 6000;  // a racer home before the player has typed a word

class TournamentTest : public RaceTest {
 protected:
  // Sets the racers' pace before they take it (they wake 0.5 to 2 s after
  // the scene starts).
  void Pace(std::vector<float> cpm) {
    for (size_t i = 0; i < cpm.size(); ++i) tm()->enemies[i].cpm = cpm[i];
  }
  std::string RoundText() {
    auto* match = world->FindObjectOfType<MatchUI>(true);
    return match && match->text ? match->text->text : "";
  }
  // After the result: the tap, the question answered right, and the wait
  // until the next race's scene (or the podium) is there.
  void AnswerAndGoOn(bool lastRace) {
    Tap();
    auto* popup = world->FindObjectOfType<PopupQA>();
    ASSERT_NE(popup, nullptr);
    popup->AnswerQuestion(popup->answerTexts[0]);  // the test sheet's right answer is "A"
    engine::Ref<GameManager> race(gm);
    for (int f = 0; f < 60 * 30; ++f) {
      Frames(1);
      if (lastRace ? race && race->podiumDisplayed : !race) break;
    }
    if (lastRace) {
      ASSERT_TRUE(race && race->podiumDisplayed);
    } else {
      ASSERT_FALSE(race) << "the next race did not come";
      Frames(1);  // its set-up
      gm = world->FindObjectOfType<GameManager>(true);
      ASSERT_NE(gm, nullptr);
    }
  }
  // A race scene at its set-up, for calling the end of a tournament directly.
  void RaceWithPoints(int playerPoints, std::vector<int> racerPoints) {
    UseSentence("ab");
    EnterRace();
    tm()->user.points = playerPoints;
    for (size_t i = 0; i < racerPoints.size(); ++i) tm()->enemies[i].points = racerPoints[i];
  }
  std::vector<std::string> StandingNames() const {
    std::vector<std::string> names;
    for (const auto& s : GameManager::finalStandings) names.push_back(s.first);
    return names;
  }
};

TEST_F(TournamentTest, FourRacesPlacedFirstSecondFirstFourth) {
  pm->hasCompletedTutorial = true;
  UseSentences({"ab cd", "ef gh", "ij", "kl mn"}, false);
  EnterRace(false);
  EXPECT_FALSE(gm->isTutorial);

  const std::vector<std::vector<float>> paces = {
      {kSlow, kSlow, kSlow}, {kFast, kSlow, kSlow}, {kSlow, kSlow, kSlow}, {kFast, kFast, kFast}};
  const std::vector<int> places = {1, 2, 1, 4};
  const std::vector<std::string> sentences = {"ab cd", "ef gh", "ij", "kl mn"};
  int xp = 0;
  for (int race = 0; race < 4; ++race) {
    SCOPED_TRACE("race " + std::to_string(race + 1));
    Pace(paces[static_cast<size_t>(race)]);
    EXPECT_EQ(gm->sentence, sentences[static_cast<size_t>(race)]);
    EXPECT_EQ(tm()->roundNumber, race);
    UntilStarted();
    EXPECT_EQ(RoundText(), std::to_string(race + 1) + "/4");
    if (places[static_cast<size_t>(race)] > 1) {
      for (int f = 0; f < 120 && static_cast<int>(gm->winnersArray.size()) < places[static_cast<size_t>(race)] - 1;
           ++f) {
        Frames(1);
      }
    }
    FinishRace();
    int place = places[static_cast<size_t>(race)];
    xp += PlayerManager::CalcXpFromPlace(place);
    EXPECT_EQ(pm->playerData.xp, xp);
    EXPECT_EQ(gm->rank, "rank_" + std::to_string(place));
    AnswerAndGoOn(race == 3);
    xp += 10;  // the right answer
  }
  EXPECT_EQ(tm()->user.points, 9 + 6 + 9 + 1);
  EXPECT_EQ(pm->playerData.xp, xp);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("level_no", 1), 2);

  // Standings: best first; the player's standing names the rank reported.
  ASSERT_EQ(GameManager::finalStandings.size(), 4u);
  for (size_t n = 1; n < 4; ++n) {
    EXPECT_GE(GameManager::finalStandings[n - 1].second, GameManager::finalStandings[n].second);
  }
  auto names = StandingNames();
  int s = static_cast<int>(std::find(names.begin(), names.end(), "") - names.begin());
  ASSERT_LT(s, 4);
  auto progressions = analytics->Of<Progression>();
  ASSERT_FALSE(progressions.empty());
  EXPECT_EQ(progressions.back().progression03, "Tournament_Progress");
  EXPECT_EQ(progressions.back().score, s);
  const std::string& body = APIManager::RecentRequests().back();
  EXPECT_NE(body.find("\"game_state\":\"endOfTournament\""), std::string::npos);
  EXPECT_NE(body.find("\"tournament_end_rank\":\"rank_" + std::to_string(s + 1) + "\""), std::string::npos);

  // The podium framed: places on the blocks, names and points above them;
  // the player without a name reads "You", in a colour of its own.
  auto* board = world->FindObjectOfType<PodiumBoard>(true);
  ASSERT_NE(board, nullptr);
  EXPECT_TRUE(board->board->activeInHierarchy());
  for (size_t n = 0; n < 3; ++n) {
    EXPECT_EQ(board->places[n]->text, PodiumBoard::PlaceName(static_cast<int>(n) + 1));
    EXPECT_EQ(board->points[n]->text, PodiumBoard::PointsText(GameManager::finalStandings[n].second));
    EXPECT_EQ(board->names[n]->text, names[n].empty() ? "You" : names[n]);
  }
  EXPECT_EQ(board->places[3]->text.substr(0, 3), "4th");
  if (s < 3) EXPECT_NE(board->names[static_cast<size_t>(s)]->color.b, 1.0f) << "the player's own name stands out";

  // The podiums rise to heights by standing, the winner's last; the bears
  // ride on them.
  Seconds(1.0);
  engine::GameObject* winnerPodium = gm->tournamentPositions[0].podium.get();
  ASSERT_NE(winnerPodium, nullptr);
  EXPECT_FLOAT_EQ(winnerPodium->transform()->position().y, -1.6f);
  Seconds(7.0);
  for (size_t n = 0; n < 4; ++n) {
    engine::GameObject* block = gm->tournamentPositions[n].podium.get();
    ASSERT_NE(block, nullptr);
    EXPECT_FLOAT_EQ(block->transform()->position().y, Podium::TargetHeight(static_cast<int>(n) + 1));
  }
  float playerTop = Podium::TargetHeight(s + 1) + 1.2f;
  EXPECT_NEAR(gm->user->transform()->position().y, playerTop, 0.05f);

  // A tap now leaves to the menu.
  Tap();
  EXPECT_EQ(world->activeScene(), "Reset");
  EXPECT_EQ(TournamentManager::Instance, nullptr);
}

// The coins a race earned count up under its results with their reasons,
// from the same tables that paid them, to the amount paid.
TEST_F(TournamentTest, TheRacesCoinsCountUpWithTheirReasonsToWhatWasPaid) {
  Orvane::Common::UI::HCUIManager::IsOfflineVersion = true;
  Orvane::Common::UI::Config::gameConfigJson =
      R"({"level_rank_reward": {"rank_1": 1000, "rank_2": 700},
          "character_input_reward": {"consecutive_words_bonus": 1}})";
  pm->hasCompletedTutorial = true;
  UseSentences({"ab cd", "ef gh", "ij", "kl mn"}, false);
  EnterRace(false);
  Pace({kSlow, kSlow, kSlow});
  UntilStarted();
  FinishRace();
  ASSERT_FALSE(APIManager::CoinsWon().empty());
  const int paid = APIManager::CoinsWon().back();
  auto* count = world->FindObjectOfType<CoinCountUp>(true);
  ASSERT_NE(count, nullptr);
  ASSERT_EQ(count->Lines().size(), 3u);  // the place, the typing, the total
  EXPECT_EQ(count->Lines()[0].reason, "1st place");
  EXPECT_EQ(count->Lines()[0].amount, 1000);
  EXPECT_EQ(count->Lines()[2].reason, "Total");
  EXPECT_EQ(count->Lines()[2].amount, paid);
  // Half-way through the first line it is counting, the later ones not there yet.
  Seconds(CoinCountUp::kSecondsPerLine / 2);
  ASSERT_TRUE(count->panel->activeInHierarchy());
  const int halfWay = std::stoi(count->amounts[0]->text.substr(1));
  EXPECT_GT(halfWay, 0);
  EXPECT_LT(halfWay, 1000);
  EXPECT_FALSE(count->reasons[2]->gameObject()->activeSelf());
  Seconds(CoinCountUp::kSecondsPerLine * 3);
  EXPECT_TRUE(count->Done());
  EXPECT_EQ(count->reasons[0]->text, "1st place");
  EXPECT_EQ(count->amounts[0]->text, "+1000");
  EXPECT_EQ(count->reasons[2]->text, "Total");
  EXPECT_EQ(count->amounts[2]->text, "+" + std::to_string(paid));
  // The question after the race has the screen to itself.
  Tap();
  ASSERT_TRUE(gm->popupQuestion->activeInHierarchy());
  Frames(1);
  EXPECT_FALSE(count->panel->activeInHierarchy());
}

// Mended: a subject picked in the debug lists raced row 0 again and again
// and the round never moved on, so the tournament never ended.
TEST_F(TournamentTest, TheDebugListsSubjectIsATournamentOfFourRowsThatEnds) {
  pm->hasCompletedTutorial = true;
  const std::vector<std::string> sentences = {"ab cd", "ef gh", "ij", "kl mn"};
  UseSentences(sentences, true);
  EnterRace(false);
  for (int race = 0; race < 4; ++race) {
    SCOPED_TRACE("race " + std::to_string(race + 1));
    Pace({kSlow, kSlow, kSlow});
    EXPECT_EQ(gm->sentence, sentences[static_cast<size_t>(race)]);
    EXPECT_EQ(tm()->roundNumber, race);
    UntilStarted();
    FinishRace();
    AnswerAndGoOn(race == 3);
  }
  EXPECT_TRUE(gm->podiumDisplayed);
  EXPECT_EQ(tm()->user.points, 4 * 9);
}

TEST_F(TournamentTest, TiedPointsPutThePlayerFirstThenTheHigherRacerIndex) {
  RaceWithPoints(18, {12, 18, 12});
  pm->playerData.username = "Mia";
  std::vector<std::string> racers;
  for (const Enemy& e : tm()->enemies) racers.push_back(e.username);
  gm->EndTournament(false);
  EXPECT_EQ(StandingNames(), (std::vector<std::string>{"Mia", racers[1], racers[2], racers[0]}));
  EXPECT_NE(APIManager::RecentRequests().back().find("\"tournament_end_rank\":\"rank_1\""), std::string::npos);
  EXPECT_TRUE(gm->podiumDisplayed);
}

TEST_F(TournamentTest, TheThirdStandingIsReportedAsRank3WithTheValue2) {
  RaceWithPoints(5, {9, 7, 1});
  gm->EndTournament(false);
  EXPECT_EQ(GameManager::finalStandings[2].second, 5);
  auto p = analytics->Of<Progression>();
  ASSERT_FALSE(p.empty());
  EXPECT_EQ(p.back().score, 2);
  EXPECT_NE(APIManager::RecentRequests().back().find("\"tournament_end_rank\":\"rank_3\""), std::string::npos);
}

// The standing is that of the player's own record: a player who shares a
// racer's name must not be given the racer's place.
TEST_F(TournamentTest, APlayerNamedLikeARacerGetsItsOwnStanding) {
  RaceWithPoints(5, {9, 7, 1});
  pm->playerData.username = tm()->enemies[0].username;
  gm->EndTournament(false);
  EXPECT_NE(APIManager::RecentRequests().back().find("\"tournament_end_rank\":\"rank_3\""), std::string::npos);
}

TEST_F(TournamentTest, TheAverageSpeedOfFourRacesIsReportedTruncated) {
  RaceWithPoints(0, {0, 0, 0});
  tm()->tournamentWpm = {20, 22, 25, 30};
  tm()->roundNumber = 3;
  gm->EndTournament(false);
  EXPECT_NE(APIManager::RecentRequests().back().find("\"wpm_count\":24"), std::string::npos);
}

TEST_F(TournamentTest, TheRoundCounterReadsOneOfOneInTheWarmUp) {
  UseSentences({"tournament row"}, false);
  EnterRace(false);
  ASSERT_TRUE(gm->isTutorial);
  EXPECT_EQ(RoundText(), "1/1");
  auto* caption = world->FindObjectOfType<TopicSetter>();
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->topic->text, "Warm Up");
}

TEST_F(TournamentTest, TheWarmUpSwitchTurnedTwiceIsBackWhereItWas) {
  for (int start : {-1, 0, 1}) {
    SCOPED_TRACE("DAILYWARMUP " + std::to_string(start));
    Fresh();
    if (start >= 0) engine::PlayerPrefs::SetInt("DAILYWARMUP", start);
    auto* go = world->CreateGameObject("Warm Up Toggle");
    auto* check = world->CreateGameObject("Check Mark", go->transform());
    auto* warmup = go->AddComponent<WarmupManager>();
    warmup->checkboxGO = check;
    Frames(1);
    bool on = start != 0;
    EXPECT_EQ(warmup->dailyWarmup, on);
    EXPECT_EQ(check->activeSelf(), on);
    warmup->ToggleCheckbox();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("DAILYWARMUP", 1), on ? 0 : 1);
    EXPECT_EQ(check->activeSelf(), !on);
    warmup->ToggleCheckbox();
    EXPECT_EQ(warmup->dailyWarmup, on);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("DAILYWARMUP", 1), on ? 1 : 0);
    EXPECT_EQ(check->activeSelf(), on);
  }
}

}  // namespace
