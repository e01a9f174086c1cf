// Three registered children play the weekly competition in the real game,
// headless, against the real glyphdash-server on a short week whose end the
// test brings about through the server's clock file.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "e2e/MainBackendGame.h"

namespace {

using namespace e2e;

constexpr int64_t kWeek = 3600;

struct Child {
  std::string name;
  fs::path data;
  int cps = 8;
  int score = 0;
};

class CompetitionGameEndToEnd : public MainBackendGameTest {
 protected:
  void SetUp() override {
    MakeRoot("competition-game");
    std::ofstream(root / "server" / "groups.json") << R"(["Polar bears", "Red foxes"])";
    // The week of the real time now, so the game's countdown reads true.
    const int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    weekEnd = now - (now - 4 * 86400) % kWeek + kWeek;
    if (weekEnd - now < 300) weekEnd += kWeek;  // room for the games
    SetClock(weekEnd - 300);
    StartServer({{"competition", {{"week_seconds", kWeek}, {"groups_file", "groups.json"}}}});
  }
  std::string Access(const Child& c) { return MainBackendGameTest::Access(c.data); }
  Json Run(const Child& c, const std::vector<std::string>& lines, const std::vector<std::string>& then = {},
           Json* afterThen = nullptr) {
    return MainBackendGameTest::Run(c.data, lines, then, afterThen);
  }

  int64_t weekEnd = 0;
};

TEST_F(CompetitionGameEndToEnd, ThreeChildrenPlayJoinAGroupAndClaimWhatTheRulesGiveOnce) {
  std::vector<Child> kids = {{"kim01", root / "kim", 14}, {"lee01", root / "lee", 9}, {"sam01", root / "sam", 5}};
  // Each child's game signs in; the account is registered with the game's own token.
  for (auto& kid : kids) RegisterTheGamesPlayer(kid.data, kid.name);
  std::string bears;
  {
    Json groups = Main("/get-competition-groups", Access(kids[0]));
    for (const auto& g : groups["competition_groups"]) {
      if (g["group_name"] == "Polar bears") bears = g["group_uuid"];
    }
    ASSERT_FALSE(bears.empty()) << groups.dump();
  }
  // Seventeen classmates fill the group up to three places.
  std::vector<std::string> classmates;
  for (int i = 0; i < 18; ++i) {
    classmates.push_back(Register("mate" + std::to_string(10 + i))["accessToken"]);
    if (i < 17)
      ASSERT_EQ(Main("/join-weekly-competition-group", classmates.back(), {{"group_uuid", bears}}).dump(), "{}");
  }

  // In the game: the standings, the group search, the group's detail, Join.
  for (auto& kid : kids) {
    Json end = Run(kid, {kStartUpDone, "click Compete", "until /competition/shown true 10", "click Groups",
                         "until /competition/group/joinShown true 20", "click Join", "click Search", "type bear",
                         "until /competition/search/results/0/name \"Polar bears\" 10", "click \"Polar bears\"",
                         "click \"View Group\"", "until /competition/detail/state \"shown\" 20", "click Join",
                         "click \"Join now\"", "until /popup/title \"Success\" 20", "wait 1"});
    EXPECT_EQ(end["competition"]["group"]["myGroupID"], bears) << end["competition"].dump();
    EXPECT_EQ(end["competition"]["detail"]["leaveShown"], true);
  }
  int status = 0;
  Json refused = Main("/join-weekly-competition-group", classmates.back(), {{"group_uuid", bears}}, &status);
  EXPECT_EQ(refused["error"], "This group is full.") << "the 21st join";

  // Each child plays one competition race at a speed of its own.
  for (auto& kid : kids) {
    // The first child goes back to the menu, the others to the standings.
    const bool toMenu = &kid == &kids[0];
    Json after;
    Json end = Run(
        kid,
        {kStartUpDone, "click Compete", "until /competition/individual/playShown true 20",
         "until /competition/group/joinText \"View Groups\" 20", "click \"Play now\"", "until /race/started true 60",
         "type-sentence " + std::to_string(kid.cps), "until /race/hasWon true 60", "wait 1", "tap",
         "until /competition/popup/name \"GroupGameEndPopup\" 20", "until /competition/popup/report \"answered\" 20"},
        {toMenu ? "click Menu" : "click Standings", "until /scene \"Menu\" 10", "wait 1"}, &after);
    EXPECT_EQ(after["scene"], "Menu");
    EXPECT_EQ(after["menu"]["shown"], true) << "under the standings too";
    EXPECT_EQ(after["competition"]["shown"], !toMenu);
    EXPECT_EQ(after["competition"]["popup"]["name"], "");
    Json popup = end["competition"]["popup"];
    ASSERT_TRUE(popup["points"].is_string()) << end["competition"].dump();
    kid.score = std::stoi(popup["points"].get<std::string>());
    EXPECT_GT(kid.score, 0) << popup.dump();
    EXPECT_EQ(popup["best"], std::to_string(kid.score)) << "the best of one game is that game";
    EXPECT_EQ(end["competition"]["lastReport"], kid.score);
  }
  ASSERT_GT(kids[0].score, kids[1].score);
  ASSERT_GT(kids[1].score, kids[2].score);

  SetClock(weekEnd + 5);  // the week ends
  // The rules: places 1 to 3 win 500, 300 and 200; the group is first (4000) and each member's share is 200.
  const int individual[] = {500, 300, 200};
  for (size_t i = 0; i < kids.size(); ++i) {
    const Child& kid = kids[i];
    const int before = static_cast<int>(ServerTokari(Access(kid)));
    // The reward is offered as the game signs in.
    Json end = Run(kid, {kStartUpDone, "until /competition/popup/name \"TopRankedPopup\" 20", "click Redeem",
                         "until /competition/popup/name \"GroupTopRankedPopup\" 20", "click Redeem",
                         "until /competition/popup/name \"\" 20", "wait 1"});
    const int tokari = static_cast<int>(ServerTokari(Access(kid)));
    EXPECT_EQ(tokari, before + individual[i] + 200) << kid.name;
    Json prefs = EncryptedFile(kid.data, "user_prefs", "/persistence/prefsPassphrase");
    EXPECT_EQ(prefs.value("tokari", -1), tokari) << "the device holds the server's Tokari: " << prefs.dump();
    Main("/claim-weekly-competition-reward-tokari-for-user", Access(kid), Json::object(), &status);
    EXPECT_EQ(status, 409) << "a second claim";
    Main("/claim-weekly-competition-group-reward", Access(kid), Json::object(), &status);
    EXPECT_EQ(status, 409);
    EXPECT_EQ(ServerTokari(Access(kid)), tokari) << "credits nothing";
  }
}

}  // namespace
