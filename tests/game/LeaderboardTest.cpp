// The menu's daily leaderboard on a manual wall clock: the hours of the day,
// the final push, the 19:00 prize and the next day's board.
#include <gtest/gtest.h>

#include <memory>

#include "common/persistence/FileManager.h"
#include "common/persistence/PersistentData.h"
#include "common/persistence/PrefsManager.h"
#include "engine/core/WallClock.h"
#include "engine/script/Inspector.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/race/Leaderboard.h"
#include "game/race/LeaderboardShow.h"
#include "game/race/LeaderboardTag.h"
#include "game/race/PlayerData.h"
#include "game/race/PlayerManager.h"
#include "tests/game/ShellTestSupport.h"

using engine::WallClock;
using Orvane::Common::PersistentStorage::FileManager;
using Orvane::Common::PersistentStorage::PersistentData;
using Orvane::Common::PersistentStorage::PrefsManager;

namespace {

// Builds a local time on 15 January 2027, the day SaveBoard writes into its board, so a board
// saved by a test counts as today's. Tests that need the next morning change the day field to 16
// afterwards.
engine::LocalDateTime Day(int hour, int minute = 0, int second = 0) {
  engine::LocalDateTime t;
  t.year = 2027, t.month = 1, t.day = 15, t.hour = hour, t.minute = minute, t.second = second;
  return t;
}

class LeaderboardTest : public shell_test::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // FromLocal turns the hours of these tests into moments by this zone, so without a fixed one
    // the results would depend on the machine. A fatal failure in SetUp also keeps the test body
    // from running.
    ASSERT_TRUE(WallClock::SetTimeZone("Europe/Berlin"));
  }
  void TearDown() override {
    // The clock is global state: left on manual, it would hand this test's January day to whatever
    // runs next in the process.
    WallClock::UseRealClock();
    ShellTest::TearDown();
  }
  // Sets the manual clock to a local time. From there it moves with the simulated time of Seconds
  // and Frames, which the countdown test relies on.
  void At(const engine::LocalDateTime& t) { WallClock::StartManual(WallClock::FromLocal(t)); }

  // The tests write their starting state through this store, and the game reads it back by save
  // id. Saving therefore comes before EnterMenu in the tests, otherwise the menu would come up
  // without the prepared data.
  PersistentData files{std::make_shared<FileManager>()};

  // A saved board of 15 January with the given targets (the rest 0).
  void SaveBoard(std::vector<int> targets, bool hasClaimed = false) {
    LeaderboardData data;
    // Month first, and equal to the date of Day(). A board with another date is judged and then
    // replaced when the menu opens, as the next-day tests show.
    data.date = "01/15/2027";
    data.hasClaimed = hasClaimed;
    for (int i = 0; i < Leaderboard::kGeneratedPlayers; ++i) {
      UsernameAndScore p;
      p.username = "Racer" + std::to_string(i);
      // Targets are what a player reaches at 19:00, not the score at the current hour.
      // SaveBoard({300, 250}) gives Racer0 300, Racer1 250 and the others 0.
      p.targetScore = i < static_cast<int>(targets.size()) ? targets[static_cast<size_t>(i)] : 0;
      data.usernamesAndScores.push_back(p);
    }
    files.Save(data, Leaderboard::TournamentLeaderboardDataSaveId);
  }
  void SavePlayer(const std::string& name, float dailyPoints) {
    PlayerData data;
    data.username = name;
    // The name is kept twice, in the profile and in the entry that competes on the board, so both
    // are set alike. The daily points live in the entry.
    data.usernameAndScore.username = name;
    data.usernameAndScore.score = dailyPoints;
    files.Save(data, PlayerManager::PlayerDataSaveID);
  }
  // Looks the board up anew on each call, so a test that has loaded the menu scene again does not
  // hold on to the board of the earlier scene.
  Leaderboard* Board() { return world->FindObjectOfType<Leaderboard>(true); }
  // Returns a copy of the rows as they stand now. A test that changes a score has to call it again
  // to see the effect.
  engine::Inspector::Json Rows() { return *engine::Inspector::ValueAt("/leaderboard/rows"); }
  // Searches the generated players by name and gives null when the name is absent, which the
  // next-day test uses to show that the old names are gone.
  const UsernameAndScore* Generated(const std::string& name) {
    for (const auto& p : Board()->usernamesAndScores()) {
      if (p.username == name) return &p;
    }
    return nullptr;
  }
};

TEST_F(LeaderboardTest, GeneratedScoresGrowWithTheHoursAndTheTopThreePushAtTheEnd) {
  struct Case {
    int hour, minute;
    float score300, push300, push100, push50;
  };
  // Racer0 target 300, Racer1 100, Racer2 50, Racer3 30 (fourth: no push).
  for (const Case& c : {Case{13, 0, 150, 150, 50, 25}, Case{19, 0, 300, 300, 100, 50}, Case{18, 40, 275, 275, 91, 45},
                        Case{18, 50, 275, 283, 94, 46}}) {
    SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
    // The cases share one test body, so the game starts over for each of them; the board and the
    // clock are then in place before the menu reads them.
    Restart();
    Offline();
    SaveBoard({300, 100, 50, 30});
    At(Day(c.hour, c.minute));
    EnterMenu();
    const auto* top = Generated("Racer0");
    ASSERT_NE(top, nullptr);
    EXPECT_FLOAT_EQ(top->score, c.score300);
    EXPECT_FLOAT_EQ(top->scoreWithFinalPush, c.push300);
    EXPECT_FLOAT_EQ(Generated("Racer1")->scoreWithFinalPush, c.push100);
    EXPECT_FLOAT_EQ(Generated("Racer2")->scoreWithFinalPush, c.push50);
    // The fourth player gets no push, so both scores must agree at whatever hour the case sets.
    EXPECT_FLOAT_EQ(Generated("Racer3")->scoreWithFinalPush, Generated("Racer3")->score);
    // The shown score stays the hourly one.
    EXPECT_EQ(Rows()[0]["score"], static_cast<int>(c.score300));
  }
}

TEST_F(LeaderboardTest, ThePlayerIsPlacedAmongTheGeneratedPlayersAndTheLowestLeaves) {
  std::vector<int> targets;
  for (int i = 0; i < 20; ++i) targets.push_back(400 - 20 * i);  // 400 ... 20
  SaveBoard(targets);
  SavePlayer("Sam", 0);
  At(Day(13));  // shown: 200, 190, ..., 10
  EnterMenu();
  // The points arrive while the menu is already up, so the rows must be placed again at once. 145
  // falls between Racer5 at 150 and Racer6 at 140; Racer19, with 10, drops out to keep the board
  // at 20.
  PlayerManager::Instance->AddTournamentScore(145);
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 20u);  // 19 generated + the player
  // 200..150 above (6 players), then Sam at 7th.
  EXPECT_EQ(rows[6]["username"], "Sam");
  EXPECT_EQ(rows[6]["place"], 7);
  EXPECT_EQ(rows[6]["score"], 145);
  // Compares neighbours with "not less", so equal scores are allowed next to each other.
  for (size_t i = 1; i < rows.size(); ++i) EXPECT_GE(rows[i - 1]["score"], rows[i]["score"]);
  for (const auto& row : rows) EXPECT_NE(row["username"], "Racer19");
  // The index counts from 0, the place in the rows from 1.
  EXPECT_EQ(Board()->PlayerIndex(), 6);
  // A race won after 19:00 does not count.
  WallClock::StartManual(WallClock::FromLocal(Day(19, 1)));
  PlayerManager::Instance->AddTournamentScore(100);
  // No frame has run since the clock moved, so the rows still show the 13:00 order with Sam at
  // index 6. Counted points would make 245. Rows rebuilt for 19:01 would put the 13 targets from
  // 400 down to 160 above Sam.
  EXPECT_EQ(Rows()[6]["score"], 145);
}

TEST_F(LeaderboardTest, FirstPlaceAt19WinsTheGoldSkinOnceAndThePopupStaysUntilClosed) {
  SaveBoard({300, 250});
  SavePlayer("Sam", 320);
  // After 19:00 the generated players stand at their targets, 300 and 250, so 320 points are first
  // and the prize is due as the menu opens.
  At(Day(19, 30));
  EnterMenu();
  EXPECT_EQ(Rows()[0]["username"], "Sam");
  EXPECT_EQ(*engine::Inspector::ValueAt("/leaderboard/claimShown"), true);
  EXPECT_TRUE(PrefsManager::GetSkin("Gold Skin"));
  EXPECT_EQ(PrefsManager::GetSelectedSkin(), "Gold Skin");
  EXPECT_TRUE(PlayerManager::Instance->challenges.hasWonTournamentLeaderboard);

  // Another skin chosen; the popup not closed: it comes back, the skin is
  // not forced on the player again.
  PrefsManager::SetSelectedSkin("Blue");
  world->LoadScene("Menu");
  Frames(3);
  EXPECT_EQ(*engine::Inspector::ValueAt("/leaderboard/claimShown"), true);
  EXPECT_EQ(PrefsManager::GetSelectedSkin(), "Blue");

  ASSERT_TRUE(Click("Leaderboard Claim"));
  EXPECT_EQ(*engine::Inspector::ValueAt("/leaderboard/claimShown"), false);
  // Loading the menu once more shows that closing the popup is remembered beyond the scene in
  // which it was clicked.
  world->LoadScene("Menu");
  Frames(3);
  EXPECT_EQ(*engine::Inspector::ValueAt("/leaderboard/claimShown"), false);
}

TEST_F(LeaderboardTest, TheMenuButtonOpensTheRowsOneByOne) {
  SaveBoard({300});
  At(Day(10));
  EnterMenu();
  EXPECT_EQ(*engine::Inspector::ValueAt("/leaderboard/shown"), false);
  ASSERT_TRUE(Click("Leaderboard"));
  EXPECT_EQ(*engine::Inspector::ValueAt("/leaderboard/shown"), true);
  auto shownRows = [this] {
    int n = 0;
    // Counts the rows whose own active flag is set, since the container can hold rows that are
    // still hidden.
    for (auto* child : Board()->leaderboardContainer->children()) n += child->gameObject()->activeSelf() ? 1 : 0;
    return n;
  };
  EXPECT_EQ(shownRows(), 0);
  // The first row is due within 0.75 s of opening and the second by 1.45 s, so both checks fall
  // between two rows and not on the moment one appears.
  Seconds(0.75);
  EXPECT_EQ(shownRows(), 1);
  Seconds(0.7);
  EXPECT_EQ(shownRows(), 2);
}

TEST_F(LeaderboardTest, ALongBoardOpensOnThePlayersRowFarDownAndScrolls) {
  // 50 generated players shown 500, 490, ... 10 at 13:00 (the lowest
  // leaves), the player's 115 places it 40th of 50.
  LeaderboardData data;
  // Written out by hand because SaveBoard makes a board of kGeneratedPlayers entries, and this one
  // needs 50.
  data.date = "01/15/2027";
  for (int i = 0; i < 50; ++i) {
    UsernameAndScore p;
    p.username = "Racer" + std::to_string(i);
    // Twice the wanted score, because at 13:00 half the target is reached: i = 38 has target 240
    // and shows 120, just above the player's 115. That leaves 39 players ahead and the player at
    // index 39.
    p.targetScore = 2 * (500 - 10 * i);
    data.usernamesAndScores.push_back(p);
  }
  files.Save(data, Leaderboard::TournamentLeaderboardDataSaveId);
  SavePlayer("Sam", 115);
  At(Day(13));
  EnterMenu();
  ASSERT_EQ(Rows().size(), 50u);
  ASSERT_EQ(Board()->PlayerIndex(), 39);
  ASSERT_TRUE(Click("Leaderboard"));
  // Time for the 20 rows in view to appear one after another, with one interval to spare.
  Seconds(LeaderboardShow::kRowInterval * 21);
  // Child k of the container is row k of the board, so index 39 is the row of place 40.
  auto rows = Board()->leaderboardContainer->children();
  auto shown = [&](size_t k) { return rows[k]->gameObject()->activeSelf(); };
  auto* own = rows[39]->gameObject()->GetComponent<LeaderboardTag>();
  EXPECT_TRUE(shown(39)) << "the player's own row is in view";
  EXPECT_EQ(own->placeText->text, "#40");
  EXPECT_EQ(own->usernameText->color.g, 1.0f) << "and highlighted";
  int inView = 0;
  for (size_t k = 0; k < rows.size(); ++k) inView += shown(k) ? 1 : 0;
  EXPECT_EQ(inView, 20) << "as many rows as the panel holds";
  EXPECT_FALSE(shown(0));
  EXPECT_FALSE(shown(49));
  // Down shows the last rows; Up goes back to the top.
  ASSERT_TRUE(Click("Leaderboard Down"));
  EXPECT_TRUE(shown(49));
  // At the end of the board the Down button can no longer be clicked, so the lookup finds no
  // target.
  EXPECT_FALSE(engine::EventSystem::FindClickable("Leaderboard Down").target) << "nothing more below";
  ASSERT_TRUE(Click("Leaderboard Up"));
  // With 20 of 50 rows in view, 30 lie above the last page; two presses must cover them.
  ASSERT_TRUE(Click("Leaderboard Up"));
  EXPECT_TRUE(shown(0));
  EXPECT_FALSE(shown(39));
}

TEST_F(LeaderboardTest, APlayerWithoutANameShowsAsYouAndStillWins) {
  SaveBoard({100});
  // An empty name is replaced for display and must not keep the player out of the prize check: 200
  // points beat the best target of 100.
  SavePlayer("", 200);
  At(Day(21));
  EnterMenu();
  EXPECT_EQ(Rows()[0]["username"], "You");
  EXPECT_EQ(*engine::Inspector::ValueAt("/leaderboard/claimShown"), true);
}

TEST_F(LeaderboardTest, SecondPlaceWinsNothing) {
  SaveBoard({400});
  SavePlayer("Sam", 320);
  At(Day(20));
  EnterMenu();
  // At 20:00 Racer0 stands at 400, so 320 points are second and neither the popup nor the skin may
  // appear.
  EXPECT_EQ(Rows()[1]["username"], "Sam");
  EXPECT_EQ(*engine::Inspector::ValueAt("/leaderboard/claimShown"), false);
  EXPECT_FALSE(PrefsManager::GetSkin("Gold Skin"));
}

TEST_F(LeaderboardTest, TheNextDayMakesANewBoardWhoseRacesCountAtOnce) {
  SaveBoard({300});
  SavePlayer("Sam", 120);
  At(Day(12));
  EnterMenu();
  EXPECT_EQ(Board()->leaderboardData.date, "01/15/2027");

  // The menu is loaded again without a restart, so the running game itself has to notice that the
  // date has changed.
  engine::LocalDateTime nextMorning = Day(8);
  nextMorning.day = 16;
  WallClock::StartManual(WallClock::FromLocal(nextMorning));
  world->LoadScene("Menu");
  Frames(3);
  EXPECT_EQ(Board()->leaderboardData.date, "01/16/2027");
  EXPECT_EQ(Board()->usernamesAndScores().size(), 20u);
  EXPECT_EQ(Generated("Racer0"), nullptr);
  // The 120 points belong to the old board and must not give the player a head start on the new
  // one.
  EXPECT_FLOAT_EQ(PlayerManager::Instance->playerData.usernameAndScore.score, 0);
  // The day's first race counts on the new board.
  engine::LocalDateTime end = nextMorning;
  end.hour = 19;
  // Points are refused after the competition's end, so the end must move along with the board.
  // Left at 19:00 on the 15th it would already be past, and the 40 points below would be lost.
  EXPECT_EQ(PlayerManager::Instance->competitionCompleteDate, WallClock::FromLocal(end));
  PlayerManager::Instance->AddTournamentScore(40);
  EXPECT_FLOAT_EQ(PlayerManager::Instance->playerData.usernameAndScore.score, 40);
}

TEST_F(LeaderboardTest, TheCountdownRunsTo19AndThenSaysComeBackAt7am) {
  SaveBoard({300});
  At(Day(18, 59, 50));
  EnterMenu();
  Frames(12);
  const std::string running = engine::Inspector::ValueAt("/leaderboard/timer")->get<std::string>();
  // Fewer than ten seconds are left, so the seconds begin with a 0. The last digit is left open
  // because it depends on how far the frames have moved the clock.
  EXPECT_EQ(running.substr(0, 8), "00h:00m0");
  Seconds(11);
  EXPECT_EQ(*engine::Inspector::ValueAt("/leaderboard/timer"), "Come back at 7am");

  Restart();
  Offline();
  At(Day(14, 56, 51));
  EnterMenu();
  Frames(2);
  Seconds(0.2);
  // From 14:56:51 to 19:00 it is 4 h 3 min 9 s. The frames and the 0.2 s take a little off, and
  // the rest is cut to whole seconds, hence 08 and not 09.
  EXPECT_EQ(*engine::Inspector::ValueAt("/leaderboard/timer"), "04h:03m08s");
}

// Mended: the prize check of a board from the day before scored its players
// at this morning's hour, so at 08:30 a child placed 20th the evening before
// won, and before 7:00 (negative scores) even a child without points.
TEST_F(LeaderboardTest, TheNextMorningJudgesYesterdaysBoardAsItStoodAt19) {
  struct Case {
    int hour, minute;
    float dailyPoints;
    bool wins;
  };
  // Yesterday's targets run from 400 down to 20. 15 points and 0 points lie below the lowest of
  // them and win nothing, whereas 410 beats the highest.
  for (const Case& c : {Case{8, 30, 15, false}, Case{6, 30, 0, false}, Case{8, 30, 410, true}}) {
    SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute) + " with " + std::to_string(c.dailyPoints));
    Restart();
    Offline();
    std::vector<int> targets;
    for (int i = 0; i < 20; ++i) targets.push_back(400 - 20 * i);  // 400 ... 20 at 19:00
    SaveBoard(targets);
    SavePlayer("Sam", c.dailyPoints);
    engine::LocalDateTime nextMorning = Day(c.hour, c.minute);
    nextMorning.day = 16;
    At(nextMorning);
    // Opening the menu does two things in order: it judges the board of the 15th, then puts up the
    // one for the 16th. Replacing it first would lose the standings the prize depends on.
    EnterMenu();
    EXPECT_EQ(PrefsManager::GetSkin("Gold Skin"), c.wins);
    EXPECT_EQ(PlayerManager::Instance->challenges.hasWonTournamentLeaderboard, c.wins);
    // Whatever the prize, the day's new board is up.
    EXPECT_EQ(Board()->leaderboardData.date, "01/16/2027");
  }
}

// Outside 7:00 to 19:00 the board shows the edge of its day: nothing before
// the start, the final standings after the end.
TEST_F(LeaderboardTest, ScoresHoldAtZeroBefore7AndAtTheTargetAfter19) {
  for (int hour : {5, 22}) {
    SCOPED_TRACE(hour);
    Restart();
    Offline();
    SaveBoard({300});
    At(Day(hour));
    EnterMenu();
    // Without the limits the hourly formula would leave the range: a target of 300 would give -50
    // at 5:00 and 375 at 22:00.
    EXPECT_FLOAT_EQ(Generated("Racer0")->score, hour < 7 ? 0 : 300);
  }
}

}  // namespace
