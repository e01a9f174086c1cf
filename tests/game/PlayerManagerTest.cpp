/*
 * Tests how the player's record is loaded, changed and saved, how XP turns into levels, and how
 * the level bar shows them. PlayerManager reads its files in its first frame, so tests either run
 * that frame through MakePlayerManager or add the component by hand to look at the time before it.
 * Restart followed by a new manager shows what reached the files. The bar tests set the XP, let a
 * LevelBar compute its targets and step time while it fills; the manager's userLevel follows once
 * the bar is done.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/Files.h"
#include "engine/core/WallClock.h"
#include "engine/script/Inspector.h"
#include "game/race/LevelBar.h"
#include "game/race/PlayerManager.h"
#include "tests/game/ContentTestSupport.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::json::Json;

class PlayerManagerTest : public testing_support::WorldTest {
 protected:
  PlayerManager* MakePlayerManager() {
    auto* pm = world->CreateGameObject("Player Data")->AddComponent<PlayerManager>();
    Frames(1);  // Start loads the files
    return pm;
  }
  LevelBar* MakeLevelBar() { return world->CreateGameObject("Level Bar")->AddComponent<LevelBar>(); }
  // Reads the file itself and not the manager's memory. Without a file it gives a default Json
  // instead of reading through an empty optional.
  Json SavedPlayerData() {
    auto text = engine::ReadFile(dataDir / PlayerManager::PlayerDataSaveID);
    return text ? Json::parse(*text) : Json();
  }
};

TEST_F(PlayerManagerTest, AFirstStartWithoutFilesGivesTheDefaults) {
  int ready = 0;
  // Made by hand because MakePlayerManager already runs the frame in which PlayerDataReady fires,
  // and the listener has to be there before.
  auto* pm = world->CreateGameObject("Player Data")->AddComponent<PlayerManager>();
  pm->PlayerDataReady.AddListener(this, [&] { ++ready; });
  Frames(1);
  EXPECT_EQ(ready, 1);
  EXPECT_TRUE(pm->playerDataSet);
  EXPECT_EQ(pm->playerData.username, "");
  EXPECT_EQ(pm->playerData.wpm, 12);
  EXPECT_EQ(pm->playerData.cpm, 64);
  EXPECT_EQ(pm->playerData.bossHealth, 680);
  EXPECT_EQ(pm->playerData.xp, 0);
  EXPECT_EQ(PlayerManager::LevelOfXp(pm->playerData.xp), 1);
  EXPECT_TRUE(pm->playerData.arrayOfWpm.empty());
  EXPECT_EQ(pm->bossData.health, 680);
  EXPECT_FALSE(pm->challenges.hasWonTournamentLeaderboard);
  EXPECT_FALSE(pm->hasCompletedTutorial);
  // Still 0 although 0 XP is level 1: no level bar has run here, and the bar tests see this field
  // set when a fill ends.
  EXPECT_EQ(pm->userLevel, 0);
  EXPECT_EQ(pm->uuid, "local");
  EXPECT_EQ(pm->audioData.musicVolume, 1);
}

TEST_F(PlayerManagerTest, WhatIsSavedIsThereAfterARestartWithTheLoadDefaults) {
  auto* pm = MakePlayerManager();
  pm->playerData.username = "Mia";
  pm->playerData.arrayOfWpm = {20.5f, 23.45f};
  pm->playerData.listOfCPM = {101, 117};
  pm->playerData.wpm = 21;
  pm->playerData.cpm = 109;
  pm->playerData.wpmHighest = 23.45f;
  pm->playerData.xp = 55;
  // The name differs from the player's on purpose. Saving replaces "old" with "Mia" and clears the
  // target score, but keeps the score of 12.5.
  pm->playerData.usernameAndScore = {"old", 12.5f, 40, 3};
  pm->hasCompletedTutorial = true;
  pm->SavePlayerData();
  // The record in memory is the one read back: the leaderboard line's target is gone.
  EXPECT_EQ(pm->playerData.usernameAndScore.targetScore, 0);
  EXPECT_EQ(pm->playerData.usernameAndScore.username, "Mia");
  pm->challenges.hasReachedLevel10 = true;
  pm->SaveChallenges();
  pm->bossData = {300, 2};
  pm->SaveBossData();

  Json saved = SavedPlayerData();
  EXPECT_EQ(*engine::Inspector::ValueAt("/player/data"), engine::json::ToJson(pm->playerData));
  EXPECT_EQ(saved["xp"], 55);
  std::vector<std::string> keys;
  for (const auto& [k, v] : saved.items()) keys.push_back(k);
  // Compares the keys as a list, so their order in the file counts too, and an added or renamed
  // key fails.
  EXPECT_EQ(keys, (std::vector<std::string>{"username", "level", "wpmHighest", "wpm", "cpm", "arrayOfWpm", "listOfCPM",
                                            "coins", "skin", "xp", "bossHealth", "usernameAndScore"}));
  // 23.45f widened to a double is about 23.45000076. The file has to hold the short form, and
  // reading it back must still give the same float.
  EXPECT_EQ(saved["arrayOfWpm"].dump(), "[20.5,23.45]");

  Restart();
  // The manager from before the restart is gone with its world, so the pointer is taken anew.
  pm = MakePlayerManager();
  EXPECT_EQ(pm->playerData.username, "Mia");
  EXPECT_EQ(pm->playerData.arrayOfWpm, (std::vector<float>{20.5f, 23.45f}));
  EXPECT_EQ(pm->playerData.listOfCPM, (std::vector<float>{101, 117}));
  EXPECT_EQ(pm->playerData.cpm, 109);
  EXPECT_EQ(pm->playerData.wpmHighest, 23.45f);
  EXPECT_EQ(pm->playerData.xp, 55);
  EXPECT_EQ(pm->playerData.usernameAndScore.score, 12.5f);
  EXPECT_TRUE(pm->challenges.hasReachedLevel10);
  EXPECT_EQ(pm->bossData.health, 300);
  EXPECT_EQ(pm->bossData.numberOfTries, 2);
  // Memory only: a restarted game races the warm-up again.
  EXPECT_FALSE(pm->hasCompletedTutorial);
  EXPECT_EQ(*engine::Inspector::ValueAt("/player/hasCompletedTutorial"), false);
}

TEST_F(PlayerManagerTest, ASecondManagerDestroysItself) {
  auto* first = MakePlayerManager();
  world->CreateGameObject("Player Data")->AddComponent<PlayerManager>();
  // The first manager has had its frame and is the Instance by now. One more frame is enough for
  // the second to find that out and be removed.
  Frames(1);
  EXPECT_EQ(PlayerManager::Instance, first);
  EXPECT_EQ(world->FindObjectsOfType<PlayerManager>().size(), 1u);
}

TEST_F(PlayerManagerTest, OfflineXpGainsAreKeptAndSaved) {
  content_test::MakeApiManager(*world, true);
  auto* pm = MakePlayerManager();
  pm->AddXp(PlayerManager::CalcXpFromPlace(1));
  pm->AddXp(3);
  Frames(1);
  // First place gives 10 and the second gain 3, so 13 in memory and in the file.
  EXPECT_EQ(pm->playerData.xp, 13);
  EXPECT_EQ(SavedPlayerData()["xp"], 13);
  Restart();
  pm = MakePlayerManager();
  EXPECT_EQ(pm->playerData.xp, 13);
}

// The menu asks for the XP as soon as a configuration arrives, which offline
// is before the player manager has read its files.
TEST_F(PlayerManagerTest, NothingIsSavedOrScoredBeforeTheFilesAreRead) {
  content_test::MakeApiManager(*world, true);
  auto* pm = MakePlayerManager();
  pm->playerData.xp = 55;
  pm->playerData.cpm = 150;
  pm->SavePlayerData();
  Restart();
  content_test::MakeApiManager(*world, true);
  // No frame runs after this, so the manager still holds its defaults. A save that went through
  // now would replace the stored 55 XP and 150 CPM with 0 and 64.
  pm = world->CreateGameObject("Player Data")->AddComponent<PlayerManager>();
  pm->UpdateXpToDB();
  pm->AddXp(10);
  pm->SavePlayerData();
  EXPECT_EQ(SavedPlayerData()["xp"], 55);
  Frames(2);
  // The gain made too early is held back and not lost: 55 from the file plus 10 makes 65.
  EXPECT_EQ(pm->playerData.xp, 65);
  EXPECT_EQ(pm->playerData.cpm, 150);
  EXPECT_EQ(SavedPlayerData()["xp"], 65);
  EXPECT_EQ(SavedPlayerData()["cpm"], 150);
}

TEST_F(PlayerManagerTest, XpByPlace) {
  // Places after the third give 1 XP, and so does place 0.
  const std::vector<std::pair<int, int>> cases = {{1, 10}, {2, 5}, {3, 3}, {4, 1}, {5, 1}, {0, 1}};
  for (auto [place, xp] : cases) EXPECT_EQ(PlayerManager::CalcXpFromPlace(place), xp) << place;
}

TEST_F(PlayerManagerTest, TournamentPointsCountOnlyUntilTheLocalTournamentEnds) {
  auto* pm = MakePlayerManager();
  int updated = 0;
  pm->UserTournamentScoreUpdated.AddListener(this, [&] { ++updated; });
  pm->competitionCompleteDate = engine::WallClock::Now() + std::chrono::hours(1);
  pm->AddTournamentScore(9);
  // One second in the past is enough to close the tournament. The 6 points are dropped without an
  // event, so the score stays 9 and the listener has been called once.
  pm->competitionCompleteDate = engine::WallClock::Now() - std::chrono::seconds(1);
  pm->AddTournamentScore(6);
  EXPECT_EQ(pm->playerData.usernameAndScore.score, 9);
  EXPECT_EQ(updated, 1);
}

TEST(LevelTable, LevelsStartAtFiveTimesLTimesLMinusOne) {
  // Both sides of the borders: level 3 starts at 5 * 3 * 2 = 30, so 29 is still level 2. Negative
  // XP counts as level 1.
  const std::vector<std::pair<int, int>> cases = {{0, 1},   {9, 1},   {10, 2},  {29, 2},   {30, 3},
                                                  {59, 3},  {60, 4},  {100, 5}, {150, 6},  {210, 7},
                                                  {280, 8}, {360, 9}, {449, 9}, {450, 10}, {-5, 1}};
  for (auto [xp, level] : cases) EXPECT_EQ(PlayerManager::LevelOfXp(xp), level) << xp;
  // Level 20000 starts at 1,999,900,000 and level 20001 at 2,000,100,000, so the result must be
  // exact even close to the limit of an int.
  EXPECT_EQ(PlayerManager::LevelOfXp(2'000'000'000), 20000);
}

class LevelBarTest : public PlayerManagerTest {
 protected:
  // What the bar shows after a menu visit with this XP: the bar is given the
  // player's own XP as the state before.
  LevelBar* ShowOnFreshBar(PlayerManager* pm, int xp) {
    pm->playerData.xp = xp;
    LevelBar* bar = MakeLevelBar();
    bar->previousXp = xp;
    bar->UpdateBar();
    return bar;
  }
};

TEST_F(LevelBarTest, TheBarOfAFreshManagerFillsToTheShareOfTheLevel) {
  auto* pm = MakePlayerManager();
  int ready = 0;
  pm->OnUserLevelReady.AddListener(this, [&] { ++ready; });
  LevelBar* bar = ShowOnFreshBar(pm, 35);
  EXPECT_EQ(bar->levelText, "Level 3");
  // The targets are the XP at which levels 1, 2 and 3 end. 35 XP is 5 of the 30 points between 30
  // and 60, which is 16.67 %, and 25 are left.
  EXPECT_EQ(bar->targets, (std::vector<float>{10, 30, 60}));
  EXPECT_NEAR(bar->newLevelData.percentComplete, 16.67, 0.01);
  EXPECT_EQ(bar->newLevelData.xpNeeded, 25);
  Seconds(0.5);
  EXPECT_GT(bar->width(), 40);
  EXPECT_LT(bar->width(), 80);
  // The event waits for the end of the fill, which takes about a second. Halfway through nobody
  // has been told yet.
  EXPECT_EQ(ready, 0);
  Seconds(0.6);
  // 16.67 % of the full width of 700.
  EXPECT_NEAR(bar->width(), 116.67, 0.01);
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(pm->userLevel, 3);
  EXPECT_EQ(*engine::Inspector::ValueAt("/levelBar/text"), "Level 3");
}

TEST_F(LevelBarTest, LevelTargetsAtTheEdges) {
  struct Case {
    int xp;
    int level;
    float percent;
    int xpNeeded;
  };
  // Level 9 runs from 360 to 450, so 449 is 89 of 90 points with 1 left. At 450, 0 and 10 a level
  // has just begun: the share is 0 and the whole level is still needed.
  for (const Case& c : {Case{449, 9, 98.89f, 1}, Case{450, 10, 0, 100}, Case{0, 1, 0, 10}, Case{10, 2, 0, 20}}) {
    SCOPED_TRACE(c.xp);
    // A bar keeps the target it has computed once, so a case needs a new world with a new bar.
    Restart();
    auto* pm = MakePlayerManager();
    LevelBar* bar = ShowOnFreshBar(pm, c.xp);
    EXPECT_EQ(bar->newLevelData.level, c.level);
    EXPECT_NEAR(bar->newLevelData.percentComplete, c.percent, 0.01);
    EXPECT_EQ(bar->newLevelData.xpNeeded, c.xpNeeded);
    EXPECT_EQ(bar->levelText, "Level " + std::to_string(c.level));
  }
}

TEST_F(LevelBarTest, AGainOverALevelFillsTheBarOnceThenToTheNewShare) {
  content_test::MakeApiManager(*world, true);
  auto* pm = MakePlayerManager();
  // The menu's bar has to finish first, because it is what brings userLevel to 3 before the race.
  LevelBar* menuBar = ShowOnFreshBar(pm, 55);
  Seconds(1.2);
  ASSERT_EQ(pm->userLevel, 3);
  world->Destroy(menuBar->gameObject());
  // The old bar must be gone before the race's bar is made, and the manager has to point at the
  // new one.
  Frames(1);

  LevelBar* bar = MakeLevelBar();  // the race's bar
  ASSERT_EQ(pm->levelBar.get(), bar);
  // AddXp drives the bar by itself here; the test doesn't call UpdateBar. Level 4 runs from 60 to
  // 100, so 65 XP is 5 of 40 points, or 12.5 %.
  pm->AddXp(10);
  EXPECT_EQ(pm->playerData.xp, 65);
  EXPECT_EQ(bar->levelText, "Level 3");
  Seconds(0.5);
  EXPECT_GT(bar->width(), 300);
  EXPECT_EQ(bar->levelText, "Level 3");
  Seconds(0.55);
  // The text changes when the bar is full and starts over, not when the XP arrives.
  EXPECT_EQ(bar->levelText, "Level 4");
  EXPECT_LT(bar->width(), 87.5);
  Seconds(1.1);
  EXPECT_NEAR(bar->width(), 87.5, 0.01);  // 12.5 % of 700
  EXPECT_EQ(bar->levelText, "Level 4");
  EXPECT_EQ(pm->userLevel, 4);
}

TEST_F(LevelBarTest, ABarThatComputesAgainCountsFromTheStart) {
  auto* pm = MakePlayerManager();
  LevelBar* bar = ShowOnFreshBar(pm, 35);
  Seconds(1.2);
  // A second gain in the same scene replays toward the target already computed.
  pm->playerData.xp = 100;
  bar->UpdateBar();
  EXPECT_EQ(bar->newLevelData.level, 3);
  // Once the menu asks for a new computation, the new total shows.
  bar->levelCalculated = false;
  bar->previousXp = 35;
  bar->oldLevel = 3;
  bar->UpdateBar();
  EXPECT_EQ(bar->newLevelData.level, 5);
  EXPECT_EQ(bar->targets, (std::vector<float>{10, 30, 60, 100, 150}));
  Seconds(3);
  EXPECT_EQ(bar->levelText, "Level 5");
  EXPECT_EQ(pm->userLevel, 5);

  // Goes further than the display: the player's XP becomes 0 in the file as well.
  bar->ResetBar();
  EXPECT_EQ(bar->levelText, "Level 1");
  EXPECT_EQ(bar->width(), 0);
  EXPECT_EQ(SavedPlayerData()["xp"], 0);
}

}  // namespace
