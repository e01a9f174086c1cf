// One race as a whole: set-up, countdown, the live place, the result, the
// hand-over to the question and leaving to the menu; and the AI racers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

#include "common/persistence/PrefsManager.h"
#include "engine/animation/Animator.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/script/Inspector.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/race/CountdownHandler.h"
#include "game/race/NameFollow.h"
#include "game/race/RaceData.h"
#include "tests/game/RaceTestSupport.h"

namespace {

using race_test::RaceTest;
using Progression = engine::platform::RecordingGameAnalytics::Progression;
using Design = engine::platform::RecordingGameAnalytics::Design;
using Orvane::Common::PersistentStorage::PrefsManager;

// Plays whole races frame by frame on the manual clock and compares what the game manager, the
// tournament's racer records, the player data and the recorded analytics hold at each stage. A
// test first picks its sentences, then loads the race scene, which fills in gm and the racer
// records, and may then fix the racers' pace before the start. After that it waits for the start,
// types to the end and may tap to move on. Leaving the race destroys the scene, so gm and tm()
// must not be used afterwards.
class RaceSessionTest : public RaceTest {
 protected:
  // Racers whose pace is fixed before the race: their records keep it.
  void SetRacerPace(std::vector<float> cpm) {
    // Writes into the tournament's existing records, so EnterRace has to come first. Nothing
    // checks the index, so cpm may hold at most one value per racer.
    for (size_t i = 0; i < cpm.size(); ++i) {
      tm()->enemies[i].cpm = cpm[i];
      tm()->enemies[i].wpm = 10;
    }
  }
  // Looks for an exact event id among the design events recorded since the last SetUp; Fresh
  // starts a new recording.
  bool HasDesign(const std::string& id) const {
    auto d = analytics->Of<Design>();
    return std::any_of(d.begin(), d.end(), [&](const Design& e) { return e.eventId == id; });
  }
};

// The first wait is 1.05 s and the later ones 1.0 s, so each check falls about 0.05 s after a
// change of image instead of right on it: 1.05, 2.05, 3.05 and 4.05 s.
TEST_F(RaceSessionTest, TheRaceStartsWithTheCountdownsFourthImage) {
  UseSentence("abc");
  EnterRace();
  CountdownHandler* countdown = gm->countdown;
  ASSERT_TRUE(countdown->gameObject()->activeSelf());
  auto* image = countdown->countdownImage;
  EXPECT_EQ(image->sprite, "countdown_3");
  Seconds(1.05);
  EXPECT_EQ(image->sprite, "countdown_2");
  EXPECT_FALSE(gm->started);
  Seconds(1.0);
  EXPECT_EQ(image->sprite, "countdown_1");
  EXPECT_FALSE(gm->started);
  Seconds(1.0);
  EXPECT_EQ(image->sprite, "countdown_go");
  // The race starts together with the "go" image, about 3 s in, while the countdown object stays
  // visible for about one more second.
  EXPECT_TRUE(gm->started);
  EXPECT_TRUE(gm->userPositionText->gameObject()->activeSelf());
  EXPECT_FALSE(gm->coinsGo->activeSelf());
  Seconds(1.0);
  EXPECT_FALSE(countdown->gameObject()->activeSelf());
}

// The flag given to EnterRace becomes api->tournamentSetUp: false makes this a tournament's first
// race, which shows the popup before the countdown, and true goes straight to the countdown.
TEST_F(RaceSessionTest, OnlyATournamentsFirstRaceShowsThePlayersJoining) {
  UseSentence("abc");
  EnterRace(false);
  EXPECT_TRUE(gm->popupUserList->activeSelf());
  EXPECT_FALSE(gm->countdown->gameObject()->activeSelf());
  // Every racer joins within 2 seconds; 2 seconds after the last the countdown begins.
  Seconds(4.1);
  EXPECT_FALSE(gm->popupUserList->activeSelf());
  EXPECT_TRUE(gm->countdown->gameObject()->activeSelf());
  // Three racers and the player have a tag each.
  EXPECT_EQ(CountObjects("Player Tag"), 4);
  UntilStarted();

  EnterRace(true);
  EXPECT_FALSE(gm->popupUserList->activeSelf());
  EXPECT_TRUE(gm->countdown->gameObject()->activeSelf());
}

TEST_F(RaceSessionTest, ARacerLevelWithThePlayerIsAheadOnlyOnThePlayersLetter) {
  // StartedRace also stops the racers' routines, so the letterIndex values set by hand below stay
  // as they are.
  StartedRace("abcdef");
  TypeText("ab");
  EXPECT_EQ(gm->userPositionText->text, "1st");
  racer(0)->letterIndex = 3;
  // The player goes from letter 2 to 3 and draws level with racer 0. In an update caused by the
  // player's own key a level racer counts as ahead, so the place is 1 + 1 = 2nd.
  Key("c");  // the player reaches 3 too: the racer counts as ahead
  EXPECT_EQ(gm->userPosition, 2);
  EXPECT_EQ(gm->userPositionText->text, "2nd");
  gm->SetPositionInRace(false);  // the racer's own letter: level is not ahead
  EXPECT_EQ(gm->userPositionText->text, "1st");
  racer(1)->letterIndex = 5;
  racer(2)->letterIndex = 4;
  // The player is on letter 3 and the racers on 3, 5 and 4. Two are strictly ahead and the level
  // one is not counted, which gives 3rd; moving racer 0 to 4 then puts all three ahead.
  gm->SetPositionInRace(false);
  EXPECT_EQ(gm->userPositionText->text, "3rd");
  racer(0)->letterIndex = 4;
  gm->SetPositionInRace(false);
  EXPECT_EQ(gm->userPositionText->text, "4th");
}

TEST_F(RaceSessionTest, TheFinishedPlayerWaitsForTheTapThenTheQuestionAndTheStragglers) {
  UseSentence("abc");
  EnterRace();
  // Must stand between EnterRace, which creates the records, and the start of the race. With this
  // pace no racer gets home before the player.
  SetRacerPace({10, 10, 10});  // far behind
  UntilStarted();
  FinishRace();
  EXPECT_EQ(gm->winnersArray, std::vector<std::string>{"You"});
  EXPECT_TRUE(gm->animatorUser->GetBool("victory"));
  EXPECT_EQ(pm->playerData.xp, 10);  // first place
  EXPECT_EQ(gm->rank, "rank_1");
  ASSERT_FALSE(APIManager::RecentRequests().empty());
  // The rank has to be in the newest request, so a request added after the level-end report would
  // break this check.
  EXPECT_NE(APIManager::RecentRequests().back().find("\"level_end_rank\":\"rank_1\""), std::string::npos);
  EXPECT_TRUE(gm->animatorCamera->activeSelf());
  EXPECT_FALSE(gm->stageCamera->activeSelf());
  EXPECT_FALSE(engine::TouchScreenKeyboard::visible());
  EXPECT_FALSE(gm->popupQuestion->activeSelf());

  // Racers in order from furthest behind: each starts its speed-up 0.05 s
  // after the one behind it.
  tm()->enemies[0].go->transform()->SetPosition({-1, 0, 0.9f});
  // The z values 0.9, 0.1 and 0.5 give the order racer 1, racer 2, racer 0 from the back. It
  // differs from the index order on purpose, so boosting by index would fail.
  tm()->enemies[1].go->transform()->SetPosition({1, 0, 0.1f});
  tm()->enemies[2].go->transform()->SetPosition({2, 0, 0.5f});
  Tap();
  EXPECT_TRUE(gm->popupQuestion->activeSelf());
  EXPECT_TRUE(gm->levelBar->activeSelf());
  Frames(1);
  // A speed-up shows as tempEndSpeedBoost dropping below 1.
  auto boosted = [&](size_t i) { return racer(i)->tempEndSpeedBoost < 1; };
  EXPECT_TRUE(boosted(1));
  EXPECT_FALSE(boosted(2));
  EXPECT_FALSE(boosted(0));
  // The furthest ahead finishes on its own before its turn: left alone.
  racer(0)->StopAllCoroutines();
  // Its routines are stopped first, so that only the flag set here tells the speed-up that this
  // racer is already home.
  racer(0)->hasWon = true;
  // 0.05 s is three frames of 1/60 s, so racer 2's turn comes within these frames. The four frames
  // after them cover racer 0's turn, which must pass without a boost.
  Frames(3);
  EXPECT_TRUE(boosted(2));
  EXPECT_FALSE(boosted(0));
  Frames(4);
  EXPECT_FALSE(boosted(0));
  EXPECT_EQ(racer(1)->letterIndex, 2);  // its next block is the podium
}

TEST_F(RaceSessionTest, FinishingThirdWithOneStillRunning) {
  UseSentence("abcdefgh");
  EnterRace();
  // 6000 brings two racers through eight letters well within the half second below, while 10
  // leaves the third on its way when the player finishes.
  SetRacerPace({6000, 6000, 10});
  UntilStarted();
  Seconds(0.5);  // two racers are home
  ASSERT_EQ(gm->winnersArray.size(), 2u);
  FinishRace();
  EXPECT_TRUE(gm->animatorUser->GetBool("victory"));
  EXPECT_FALSE(gm->animatorUser->GetBool("lose"));
  EXPECT_EQ(pm->playerData.xp, 3);
  EXPECT_EQ(gm->rank, "rank_3");
  EXPECT_EQ(tm()->user.points, 3);
  // Two racer lines and the player's, which reads "You" for a name shorter than two characters.
  ASSERT_EQ(CountObjects("Result Line"), 3);
  std::vector<std::string> names, points;
  // Result lines are read in the order of the world's object list. The player's line was added
  // last, after the two finished racers, and is therefore at index 2.
  for (const auto& go : world->objects()) {
    if (go->name != "Result Line") continue;
    names.push_back(go->transform()->Find("Player Name")->gameObject()->GetComponent<engine::Text>()->text);
    points.push_back(go->transform()->Find("Points")->gameObject()->GetComponent<engine::Text>()->text);
  }
  EXPECT_EQ(names[2], "You");
  EXPECT_EQ(points, (std::vector<std::string>{"+9", "+6", "+3"}));
  // The racers' points were credited as they finished, the same as their lines.
  EXPECT_EQ(tm()->enemies[0].points + tm()->enemies[1].points, 15);

  // The last racer's line is added as it finishes.
  Tap();
  // Waits at most 1200 frames, 20 s, so a racer that never finishes fails the next assertion
  // instead of hanging the test. The tap before it matters, since it starts the speed-up of those
  // still running.
  for (int f = 0; f < 1200 && gm->winnersArray.size() < 4; ++f) Frames(1);
  ASSERT_EQ(gm->winnersArray.size(), 4u);
  Frames(1);
  EXPECT_EQ(CountObjects("Result Line"), 4);
  EXPECT_EQ(tm()->enemies[2].points, 1);
  EXPECT_TRUE(racer(2)->bearAnimator->GetBool("lose"));
}

TEST_F(RaceSessionTest, FinishingFourthLoses) {
  UseSentence("abcdefgh");
  EnterRace();
  SetRacerPace({6000, 6000, 6000});
  // Three letters are long enough to be shown as they are, so the loop below can tell the player's
  // line from the racers' lines by name.
  pm->playerData.username = "Mia";
  UntilStarted();
  Seconds(0.5);
  ASSERT_EQ(gm->winnersArray.size(), 3u);
  FinishRace();
  EXPECT_TRUE(gm->animatorUser->GetBool("lose"));
  EXPECT_EQ(pm->playerData.xp, 1);
  EXPECT_EQ(gm->rank, "rank_4");
  EXPECT_EQ(tm()->user.points, 1);
  for (const auto& go : world->objects()) {
    if (go->name != "Result Line") continue;
    auto* image = go->transform()->Find("Image")->gameObject()->GetComponent<engine::Image>();
    auto* name = go->transform()->Find("Player Name")->gameObject()->GetComponent<engine::Text>();
    if (name->text == "Mia") {
      EXPECT_EQ(image->sprite, "trophy_fourth");
      EXPECT_EQ(engine::RectTransform::Ensure(image->gameObject())->sizeDelta(), engine::Vector2(90, 90));
    }
  }
}

TEST_F(RaceSessionTest, TheWarmUpGoesStraightBackToTheMenuOffline) {
  // Starts above zero so that the 0 expected further down proves a reset.
  PrefsManager::SetCoins(40);
  UseSentences({"tournament row"}, false);
  // Has to follow UseSentences, which sets this flag to true when the debug list is off.
  api->isTopicPicked = false;
  EnterRace(false);
  EXPECT_TRUE(gm->isTutorial);
  auto& sentences = gm->warmUpSentences;
  // The warm-up takes its sentence from the scene's own list and not from the sheet's "tournament
  // row".
  EXPECT_NE(std::find(sentences.begin(), sentences.end(), gm->sentence), sentences.end());
  EXPECT_EQ(PrefsManager::Coins(), 0);  // the offline warm-up starts from no coins
  UntilStarted();
  HoldRacers();
  EXPECT_TRUE(HasDesign("Warmup_level"));
  // A warm-up reports one design event and no progression events, the opposite of a tournament
  // race.
  EXPECT_TRUE(analytics->Of<Progression>().empty());
  FinishRace();
  EXPECT_TRUE(gm->levelBar->activeSelf());
  // A checked reference taken before the scene goes: it shows that the player object outlives the
  // race before its fields are read.
  engine::Ref<PlayerManager> player(pm);
  Tap();  // the race scene is gone after this
  ASSERT_TRUE(player);
  EXPECT_TRUE(player->hasCompletedTutorial);  // flipped from false
  EXPECT_FALSE(api->tournamentSetUp);
  EXPECT_EQ(world->activeScene(), "Reset");
  // The tournament ends with the race, so tm() returns null from here on.
  EXPECT_EQ(TournamentManager::Instance, nullptr);
}

TEST_F(RaceSessionTest, LeavingOfflineAfterATournamentMakesTheNextRaceAWarmUpOnFreshSpeeds) {
  pm->hasCompletedTutorial = true;
  pm->playerData.arrayOfWpm = {30, 31};
  pm->playerData.listOfCPM = {150, 151};
  // A static switch that opens the key shortcut used below; TearDown turns it off again for the
  // next test.
  GameManager::devShortcutsEnabled = true;
  StartedRace("abc");
  EXPECT_FALSE(gm->isTutorial);
  engine::Ref<PlayerManager> player(pm);
  // With the shortcuts on, the period key leaves the race. Press and release get a frame each, so
  // the press is seen once.
  engine::Input::PressKey(engine::KeyCode::Period);
  Frames(1);
  engine::Input::ReleaseKey(engine::KeyCode::Period);
  Frames(1);
  EXPECT_EQ(world->activeScene(), "Reset");
  ASSERT_TRUE(player);
  // Clearing this flag is what makes the next race a warm-up. The two speed lists are emptied as
  // well and the pace falls back to 20, so the old 150 and 151 no longer count.
  EXPECT_FALSE(pm->hasCompletedTutorial);
  EXPECT_TRUE(pm->playerData.arrayOfWpm.empty());
  EXPECT_TRUE(pm->playerData.listOfCPM.empty());
  EXPECT_EQ(pm->playerData.cpm, 20);
}

TEST_F(RaceSessionTest, TheWarmUpIsDueOnlyWhileTheSwitchIsOnAndNotYetRaced) {
  struct Case {
    const char* name;
    bool raced;
    int dailyWarmup;  // -1: never set
    bool warmUp;
  };
  for (const Case& c : {Case{"fresh player", false, -1, true}, Case{"switched off", false, 0, false},
                        Case{"already raced", true, 1, false}}) {
    SCOPED_TRACE(c.name);
    // Fresh replaces the world together with api and pm, so the setting, the flag and the
    // sentences must all be set after it.
    Fresh();
    // With -1 the key is left unset, which tests the default: a missing setting counts as switched
    // on.
    if (c.dailyWarmup >= 0) engine::PlayerPrefs::SetInt("DAILYWARMUP", c.dailyWarmup);
    pm->hasCompletedTutorial = c.raced;
    UseSentences({"tournament row"}, false);
    EnterRace(false);
    EXPECT_EQ(gm->isTutorial, c.warmUp);
    if (!c.warmUp) {
      EXPECT_EQ(gm->sentence, "tournament row");
    }
  }
}

TEST_F(RaceSessionTest, ProgressionEventsOfATournamentRace) {
  engine::PlayerPrefs::SetInt("level_no", 3);
  pm->hasCompletedTutorial = true;
  UseSentences({"ab"}, false);
  EnterRace(false);
  UntilStarted();
  auto p = analytics->Of<Progression>();
  // One event carries topic, subject and the level number from "level_no", here 3, and a second
  // one marks the tournament.
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].progression01, "animals");
  EXPECT_EQ(p[0].progression02, "cats");
  EXPECT_EQ(p[0].progression03, "Level_no_3");
  EXPECT_EQ(p[1].progression03, "Tournament");
  EXPECT_FALSE(HasDesign("Warmup_level"));
}

// ---------------------------------------------------------------- racers

TEST_F(RaceSessionTest, RacersPaceFollowsThePlayersSpeed) {
  // low is the bounded m, high is the player's CPM + 30 and half is the player's CPM / 2. For 64
  // that is 54.4, 94 and 32; for 20, m would be 17 and is raised to 30.
  struct Case {
    float playerCpm;
    float low, high, half;
  };
  // m = CPM x 0.85 held within [30, 1000]: 1100 gives 935, 1300 meets the cap.
  for (const Case& c :
       {Case{64, 54.4f, 94, 32}, Case{1100, 935, 1130, 550}, Case{1300, 1000, 1330, 650}, Case{20, 30, 50, 10}}) {
    SCOPED_TRACE("player CPM " + std::to_string(c.playerCpm));
    Fresh();
    UseSentence("abc");
    int halves = 0, ranged = 0;
    // 30 tournaments of three racers give 90 draws per case. SetUp seeds the random numbers, so
    // the draws repeat from run to run.
    for (int n = 0; n < 30; ++n) {
      pm->playerData.cpm = c.playerCpm;
      EnterRace();
      for (const Enemy& e : tm()->enemies) {
        // half lies below low in every case, so an equal value can only come from the slow choice.
        // The halves used here are exact in float, which allows the plain comparison.
        if (e.cpm == c.half) {
          ++halves;
        } else {
          ++ranged;
          EXPECT_GE(e.cpm, c.low - 1e-3);
          EXPECT_LE(e.cpm, c.high + 1e-3);
        }
        EXPECT_EQ(e.wpm, pm->playerData.wpm);
      }
      // A new tournament each time: the records start empty again.
      world->Destroy(tm()->gameObject());
      // Destruction takes effect with the next frame; without it the next race could still meet
      // the old records.
      Frames(1);
    }
    EXPECT_GT(halves, 0);
    EXPECT_GT(ranged, halves);
  }
}

TEST_F(RaceSessionTest, RacersKeepTheirChoicesForTheWholeTournament) {
  UseSentence("abc");
  EnterRace(false);
  Frames(2);
  // A copy, not a reference, because the later races go on using the same records.
  std::vector<Enemy> first = tm()->enemies;
  std::set<std::string> names;
  for (const Enemy& e : first) {
    EXPECT_FALSE(e.username.empty());
    names.insert(e.username);
    ASSERT_TRUE(e.material);
    EXPECT_TRUE(e.initialised);
    // Never the first or the last material of the list.
    EXPECT_NE(e.material, gm->skins.front());
    EXPECT_NE(e.material, gm->skins.back());
  }
  // A set drops duplicates, so three entries mean three different names.
  EXPECT_EQ(names.size(), 3u);

  for (int race = 2; race <= 4; ++race) {
    SCOPED_TRACE("race " + std::to_string(race));
    EnterRace(true);
    Frames(2);
    for (size_t i = 0; i < 3; ++i) {
      const Enemy& e = tm()->enemies[i];
      EXPECT_EQ(e.username, first[i].username);
      EXPECT_EQ(e.cpm, first[i].cpm);
      EXPECT_EQ(e.wpm, first[i].wpm);
      EXPECT_EQ(e.material, first[i].material);
      EXPECT_EQ(e.hatIndex, first[i].hatIndex);
      EXPECT_EQ(e.glassesIndex, first[i].glassesIndex);
      // The spawned bear shows them.
      EnemyAI* ai = e.script.get();
      ASSERT_NE(ai, nullptr);
      EXPECT_EQ(ai->bodyRenderer->sharedMaterial(), e.material);
      EXPECT_TRUE(ai->accessories[0].items[static_cast<size_t>(e.hatIndex)]->activeSelf());
      EXPECT_TRUE(ai->accessories[1].items[static_cast<size_t>(e.glassesIndex)]->activeSelf());
      EXPECT_EQ(e.go->GetComponentInChildren<NameFollow>(true)->nametag->text, e.username);
    }
  }
}

// Scene data whose lists are empty must still give a race that can be
// played to its end.
TEST_F(RaceSessionTest, EmptyListsInTheSceneDataStillGiveARace) {
  auto dir = dataDir / "emptydata";
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(engine::WriteFileAtomic(dir / RaceData::FILE_NAME,
                                      R"({"warmUpSentences":[],"racerNames":[],"skins":[],"hats":[],"glasses":[]})"));
  // Points the race at the folder with the empty lists; TearDown clears the settings again.
  engine::Settings::LoadText(R"({"assets":{"dataDir":")" + dir.string() + R"("}})");
  // Names can also come from the player manager, so this list must be empty too before the
  // numbered "Bear 1" to "Bear 3" appear.
  pm->usernames.clear();
  UseSentences({"tournament row"}, false);
  EnterRace(false);
  EXPECT_TRUE(gm->isTutorial);
  EXPECT_EQ(gm->sentence, RaceData::kFallbackSentence);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(tm()->enemies[i].username, "Bear " + std::to_string(i + 1));
    EXPECT_FALSE(tm()->enemies[i].material);
  }
  UntilStarted();
  HoldRacers();
  FinishRace();
  EXPECT_TRUE(gm->hasWon);
}

TEST_F(RaceSessionTest, ARaceWithoutASentenceFromTheContentRacesAPracticeSentence) {
  pm->hasCompletedTutorial = true;
  // The padding starts after the given sentences, so the first row stays blank. The tutorial flag
  // above rules out a warm-up, which would bring its own sentence.
  UseSentences({""}, false);
  EnterRace(false);
  EXPECT_FALSE(gm->sentence.empty());
  UntilStarted();
  HoldRacers();
  FinishRace();
}

TEST_F(RaceSessionTest, TheRaceSceneWithoutTheContentManagerGoesToTheMenu) {
  world->Destroy(api->gameObject());
  Frames(1);
  // Loads the scene directly because EnterRace writes to api, which was destroyed above. The
  // manager exists at first and leaves for the menu in the following frame.
  world->LoadSceneNow("Game_1");
  EXPECT_NE(world->FindObjectOfType<GameManager>(), nullptr);
  Frames(1);
  EXPECT_EQ(world->activeScene(), "Menu");
  EXPECT_EQ(world->FindObjectOfType<GameManager>(true), nullptr);
}

TEST_F(RaceSessionTest, TheInspectorShowsTheRaceAndTheTournament) {
  StartedRace("ab");
  Key("a");
  auto race = engine::Inspector::ValueAt("/race");
  ASSERT_TRUE(race);
  EXPECT_EQ((*race)["sentence"], "ab");
  EXPECT_EQ((*race)["letterIndex"], 1);
  // One entry per letter typed so far, in step with letterIndex.
  EXPECT_EQ((*race)["inputResults"], engine::Inspector::Json::array({true}));
  EXPECT_EQ((*race)["started"], true);
  EXPECT_EQ((*race)["positionText"], "1st");
  EXPECT_EQ((*race)["roundText"], "1/4");
  EXPECT_EQ((*race)["caption"], "Topic - Animals: Cats");
  auto enemies = engine::Inspector::ValueAt("/tournament/enemies");
  ASSERT_TRUE(enemies);
  ASSERT_EQ(enemies->size(), 3u);
  EXPECT_EQ((*enemies)[0]["username"], tm()->enemies[0].username);
  EXPECT_TRUE((*enemies)[0].contains("cpm"));
}

TEST_F(RaceSessionTest, TypeSentenceTypesWhatRemainsWithAWrongKeyBeforeEachListedLetter) {
  struct Case {
    const char* line;
    int exitCode;
  };
  // Malformed commands: a speed that is no number, "wrong" without positions, a position that is
  // no number, and positions without "wrong". Each ends the script with code 2.
  for (const Case& c : {Case{"type-sentence fast", 2}, Case{"type-sentence 10 wrong", 2},
                        Case{"type-sentence 10 wrong 1,x", 2}, Case{"type-sentence 10 1,2", 2}}) {
    std::istringstream in(std::string(c.line) + "\n");
    std::ostringstream out, err;
    engine::ScriptRunner runner(*world);
    EXPECT_EQ(runner.Run(in, out, err), c.exitCode) << c.line;
  }
  UseSentence("abcdef");
  EnterRace();
  std::istringstream in("type-sentence 30 wrong 1,4\n");
  std::ostringstream out, err;
  engine::ScriptRunner runner(*world);
  ASSERT_EQ(runner.Run(in, out, err), 0) << err.str();
  EXPECT_EQ(gm->letterIndex, 6);
  // Positions count from zero, so 1 and 4 are the letters "b" and "e". The wrong key marks the
  // letter but does not move on, which is why letterIndex still ends at 6.
  EXPECT_EQ(gm->inputResults, (std::vector<bool>{true, false, true, true, false, true}));
  // The script ran the world on its own clock; nothing more is run here.
}

}  // namespace
