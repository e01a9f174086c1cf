// The competition screens in the headless menu: standings, groups, reward
// popups and the game-end popup, against a scripted main backend.
#include <gtest/gtest.h>

#include "common/auth/UserAuthenticationToken.h"
#include "common/persistence/PrefsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "engine/script/Inspector.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/web/ScriptedTransport.h"
#include "engine/web/WebSystem.h"
#include "tests/game/ShellTestSupport.h"
#include "ui/competition/CompetitionGame.h"
#include "ui/competition/CompetitionManager.h"
#include "ui/competition/GameEndPopup.h"
#include "ui/competition/GroupDetail.h"
#include "ui/competition/GroupInfoBar.h"
#include "ui/competition/GroupPopup.h"
#include "ui/competition/GroupSearch.h"
#include "ui/competition/GroupStanding.h"
#include "ui/competition/Helper.h"
#include "ui/competition/IndividualStanding.h"
#include "ui/competition/RemainingTimerText.h"
#include "ui/competition/RewardPopups.h"
#include "ui/profile/ProfileAPI.h"
#include "ui/shell/PopupUI.h"

namespace {

using engine::ScriptedTransport;
using Answer = ScriptedTransport::Answer;
using Json = nlohmann::ordered_json;
using namespace Orvane::Common::UI;
using Orvane::Common::PersistentStorage::PrefsManager;

// SetUp gives the game this same address, and Reply and Requests put it before a path. The economy
// service has another host, so its answers are queued with the full URL instead.
const std::string kBackend = "http://backend.test";

// Each test starts in the menu as a signed-in player, queues the answers it expects the screens to
// ask for, drives a panel by JSON or by clicks, and then reads the result from the inspector's
// snapshot rather than from pixels.
class CompetitionTest : public shell_test::ShellTest {
 protected:
  // The addresses and the scripted transport are in place before EnterMenu, so requests made while
  // the menu starts already go to the script. The token is set through hc(), so it comes after.
  void SetUp() override {
    ShellTest::SetUp();
    engine::Settings::Set("/backend/baseUrl", kBackend);
    engine::Settings::Set("/economy/baseUrl", "http://economy.test");
    transport = std::make_shared<ScriptedTransport>();
    engine::WebSystem::SetTransport(transport);
    // Several tests cause failures on purpose; this keeps their log lines off the console, while
    // Log::Contains can still search them.
    engine::Log::SetStderr(false);
    EnterMenu();
    Orvane::Common::Authentication::AuthenticationToken token;
    token.accessToken = "access-1";
    token.refreshToken = "refresh-1";
    token.isRegisteredUser = true;
    hc()->userAuthenticationToken->SetToken(token);
    // Rows count as the player's own when their userId equals this id. The name is used where the
    // service's list has no row for the player, as in "Kim (Me)".
    ProfileAPI::profile.userId = "me-1";
    ProfileAPI::profile.username = "Kim";
    m = CompetitionManager::Instance;
    // The tests use m without checking it, so a missing manager has to stop them here.
    ASSERT_NE(m, nullptr);
  }

  // Returns a copy of the state at this moment. A Json kept from an earlier call does not follow
  // the screen, so call it again after each change.
  Json State() { return engine::Inspector::Snapshot()["competition"]; }
  std::string PopupTitle() { return hc()->popupUI->titleText->text; }
  std::string PopupMessage() { return hc()->popupUI->messageText->text; }
  // Queues an answer for a POST to the main backend. Call it before the action that sends the
  // request.
  void Reply(const std::string& path, ScriptedTransport::Answer a) { transport->EnqueuePost(kBackend + path, a); }
  std::string LastHeader(const std::string& name) {
    for (const auto& [k, v] : transport->lastRequest().headers) {
      if (k == name) return v;
    }
    return "<none>";
  }
  // Counts over the whole test, as SetUp makes a new transport each time. The URL must match in
  // full; each comparison adds 0 or 1.
  int Requests(const std::string& path) {
    int n = 0;
    for (const auto& r : transport->requests()) n += r.url == kBackend + path;
    return n;
  }

  // Scores fall by one from firstScore, so the list is already best first: Users(3, 50) gives 50,
  // 49 and 48. The ids are u0, u1 and so on, which cannot match the player's "me-1".
  static Json Users(int count, int firstScore) {
    Json users = Json::array();
    for (int i = 0; i < count; ++i) {
      users.push_back({{"username", "kid" + std::to_string(i)},
                       {"score", firstScore - i},
                       {"reward", 10},
                       {"userId", "u" + std::to_string(i)}});
    }
    return users;
  }
  // The members are empty objects because the tests that use this need just their number, for the
  // sorting and for texts such as "5/20".
  static Json Group(const std::string& name, const std::string& id, int members) {
    Json users = Json::array();
    for (int i = 0; i < members; ++i) users.push_back(Json::object());
    return {{"group_name", name}, {"group_uuid", id}, {"users", users}};
  }

  // Shared with WebSystem: the game sends through it while the test queues answers and reads the
  // requests.
  std::shared_ptr<ScriptedTransport> transport;
  CompetitionManager* m = nullptr;
};

// Static functions alone, so this test needs neither the menu nor the fixture.
TEST(CompetitionHelper, OrdinalsAndTimes) {
  // 11, 12, 13 and 112 take "th" although their last digits are 1, 2 and 3, while 21 and 101 take
  // "st". A negative number comes back without a suffix.
  const std::vector<std::pair<int, std::string>> cases = {{0, "0th"},   {1, "1st"},     {2, "2nd"},     {3, "3rd"},
                                                          {4, "4th"},   {11, "11th"},   {12, "12th"},   {13, "13th"},
                                                          {21, "21st"}, {101, "101st"}, {112, "112th"}, {-3, "-3"}};
  for (const auto& [n, text] : cases) EXPECT_EQ(Helper::ToOrdinal(n), text) << n;
  EXPECT_EQ(CompetitionManager::GetOrdinalSuffix(3), "rd");
  EXPECT_EQ(CompetitionManager::GetOrdinalSuffix(113), "th");
  auto utc = Helper::ParseDateTime("2026-12-28T00:00:00Z");
  // One in the morning at an offset of +01:00 is midnight UTC, so both texts must give the same
  // instant.
  auto offset = Helper::ParseDateTime("2026-12-28T01:00:00+01:00");
  // Both results are dereferenced below, so a failed parse has to end the test here.
  ASSERT_TRUE(utc && offset);
  EXPECT_EQ(*utc, *offset);
  EXPECT_EQ(*utc, Helper::UnixTimeStampSecondsToDateTime(1798416000));
  EXPECT_FALSE(Helper::ParseDateTime("next monday"));
  const auto hour = std::chrono::hours(1);
  // One minute past midnight goes up to 01:00; the next check makes sure that rounding up does not
  // add an hour to a time that is already whole.
  EXPECT_EQ(Helper::CeilDateTime(*utc + std::chrono::minutes(1), hour), *utc + hour);
  EXPECT_EQ(Helper::CeilDateTime(*utc, hour), *utc) << "a whole hour stays";
  EXPECT_EQ(RemainingTimerText::Format(std::chrono::seconds(2 * 86400 + 5 * 3600 + 3 * 60 + 9)), "2D 5H 3M 9S");
  // An end already five seconds past reads as zero in every unit, not as negative numbers.
  EXPECT_EQ(RemainingTimerText::Format(std::chrono::seconds(-5)), "0D 0H 0M 0S");
  // 18 right and 2 wrong are 20 letters typed, so 40 × 18 / 20 = 36.
  EXPECT_EQ(CompetitionGame::Score(40, 18, 2), 36) << "WPM times right letters / letters typed";
  EXPECT_EQ(CompetitionGame::Score(33.3, 10, 0), 33);
  EXPECT_EQ(CompetitionGame::Score(0, 10, 0), 0);
}

TEST_F(CompetitionTest, EmptyOrUnreadableStandingsShowTheEmptyViewAndNeverCrash) {
  auto* panel = m->indivialStanding;
  // Three rows are loaded first, so the first bad text below has something to clear.
  panel->Process(Json{{"competition_uuid", "w1"}, {"users", Users(3, 50)}}.dump(), false);
  EXPECT_EQ(panel->users.size(), 3u);
  // The texts mix valid JSON of the wrong shape ("[]", "null", "[1,2]") with text that does not
  // parse at all, the empty one included. Both kinds must end in the empty view.
  for (const char* text : {"[]", "{}", "", "not json", "null", "[1,2]"}) {
    panel->Process(text);
    EXPECT_TRUE(panel->users.empty()) << text;
    EXPECT_TRUE(panel->noCompetitionUI->activeSelf()) << text;
  }
  // Members of the wrong kind count as absent.
  panel->Process(R"({"competition_uuid":"w1","users":"x","my_position":"3","score":null})", false);
  EXPECT_TRUE(panel->users.empty());
  m->groupStanding->Process(R"({"groups":[1]})");
  EXPECT_TRUE(m->groupStanding->noGroupUI->activeSelf()) << "no competition_uuid";
}

TEST_F(CompetitionTest, TwentyFifthPlaceOfTheLastWeekGetsItsOwnRowAndThePlayButtonGoes) {
  // The service lists twenty users and the player is 25th, so no row in the list is the player's.
  // The panel has to build the 21st from my_position, score and the profile's name.
  Json result = {{"competition_uuid", "w1"},
                 {"users", Users(20, 90)},
                 {"my_position", 25},
                 {"score", 12},
                 {"reward", 20},
                 {"previous_competition", true},
                 {"end_date_time", "2026-12-28T00:00:00Z"}};
  m->indivialStanding->Process(result.dump(), false);
  Json rows = State()["individual"]["rows"];
  // Row 20 is read by index next, so the count has to hold first.
  ASSERT_EQ(rows.size(), 21u);
  EXPECT_EQ(rows[20]["username"], "Kim (Me)");
  EXPECT_EQ(rows[20]["badge"], "25");
  EXPECT_EQ(rows[20]["icon"], 5) << "the icon of places 21st to 100th";
  EXPECT_EQ(rows[20]["isMe"], true);
  EXPECT_EQ(rows[0]["badge"], "") << "first place has its trophy, not the text badge";
  EXPECT_EQ(State()["individual"]["playShown"], false);
  EXPECT_EQ(State()["individual"]["placeText"], "You finished 25th");
  // previous_competition is true in this result: the week shown is over, so the timer's picture is
  // the one for no competition.
  EXPECT_EQ(m->timerSprite->sprite, m->noCompetitionSprite);

  // A place below 1 gets no row (and no popup).
  result["my_position"] = 0;
  result["is_current_competition_played"] = true;
  result["is_redeemed"] = false;
  m->indivialStanding->Process(result.dump());
  // Twenty rows and not 41: a new result replaces the earlier rows, and the extra row for 25th
  // place goes with them.
  EXPECT_EQ(State()["individual"]["rows"].size(), 20u);
  EXPECT_EQ(State()["popup"]["name"], "");
}

TEST_F(CompetitionTest, EmptyIdsMatchNobodyAndALateProfileMarksTheOwnRow) {
  // The blank id equals the blank userId of ann's row below, so a plain comparison would mark her
  // as the player.
  ProfileAPI::profile.userId = "";
  Json result = {{"competition_uuid", "w1"},
                 {"users", Json::array({{{"username", "ann"}, {"score", 5}, {"userId", ""}},
                                        {{"username", "kim"}, {"score", 4}, {"userId", "me-1"}}})}};
  m->indivialStanding->Process(result.dump(), false);
  EXPECT_EQ(State()["individual"]["rows"][0]["isMe"], false) << "an empty id is nobody's";
  EXPECT_EQ(State()["individual"]["rows"][1]["isMe"], false) << "no profile yet";
  Profile p;
  p.userId = "me-1";
  p.username = "kim";
  ProfileAPI::profile = p;
  // The standings are not processed again. The rows already on screen must pick up the player's
  // mark from this event, and the profile is stored before it is raised so that both carry the new
  // id.
  HCUIManager::OnProfileLoaded.Invoke(p);
  EXPECT_EQ(State()["individual"]["rows"][1]["isMe"], true);
  EXPECT_EQ(State()["individual"]["rows"][1]["username"], "kim (Me)");

  // Groups: an empty my_group_uuid is no group.
  m->groupStanding->Process(Json{{"competition_uuid", "w1"},
                                 {"groups", Json::array({{{"group_name", "A"}, {"score", 3}, {"group_uuid", ""}}})}}
                                .dump(),
                            false);
  EXPECT_EQ(GroupStanding::myGroupID, "");
  EXPECT_EQ(State()["group"]["rows"][0]["isMe"], false);
  EXPECT_EQ(State()["group"]["joinText"], "Join Group");
}

TEST_F(CompetitionTest, MidWeekWithoutAClaimTheGroupStandingsAreFetchedSoTheGroupIsKnown) {
  // Queued before Process is called, because that call is what sets off the request for the group
  // standings.
  Reply(GroupStanding::PATH, Answer::Json(Json{
                                 {"competition_uuid", "w1"},
                                 {"my_group_uuid", "g-bears"},
                                 {"my_group_name", "Polar bears"},
                                 {"groups", Json::array()},
                                 {"is_current_competition_played", true},
                                 {"is_redeemed",
                                  true}}.dump()));
  // This week was played and its reward redeemed, so no claim popup leads on to the group
  // standings. The panel has to ask for them itself, or the player's group would stay unknown.
  m->indivialStanding->Process(Json{
      {"competition_uuid", "w1"},
      {"users", Json::array()},
      {"score", 30},
      {"is_current_competition_played", true},
      {"is_redeemed", true},
      {"previous_competition",
       false}}.dump());
  ASSERT_TRUE(FramesUntil([] { return !GroupStanding::myGroupID.empty(); }, 2));
  EXPECT_EQ(GroupStanding::myGroupID, "g-bears");
  EXPECT_EQ(State()["group"]["joinText"], "View Groups");
  // The latest request must be the group fetch, with the access token from SetUp in its body.
  EXPECT_EQ(transport->lastRequest().body, R"({"token":"access-1"})");
  EXPECT_EQ(State()["individual"]["playShown"], true);

  hc()->Logout();
  EXPECT_EQ(GroupStanding::myGroupID, "") << "a logout forgets the group";
}

TEST_F(CompetitionTest, TheCountdownIsEndMinusNowEveryFrameAndStopsAtZero) {
  auto now = engine::WallClock::Now();
  // The text sent below has no fractions of a second, so the end is cut to a whole second. It then
  // lies slightly less than an hour ahead, which is why the countdown starts at 59 minutes.
  const auto end = std::chrono::floor<std::chrono::seconds>(now) + std::chrono::hours(1);
  const std::time_t t = std::chrono::system_clock::to_time_t(end);
  char text[32];
  // gmtime gives UTC, which the closing Z promises. The result is 20 characters and a terminator,
  // well within the buffer.
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&t));
  m->indivialStanding->Process(Json{{"competition_uuid", "w1"}, {"end_date_time", text}}.dump(), false);
  m->ShowLeaderboard();
  Frames(1);
  const std::string first = State()["individual"]["endsIn"];
  // Checks just the start of the text, as the seconds depend on when the test runs.
  EXPECT_EQ(first.rfind("0D 0H 59M", 0), 0u) << first;
  // The clock jumps half an hour while a single frame passes. A countdown that added up frame
  // times would still say 59 minutes; one that takes the end minus now says 29.
  engine::WallClock::StartManual(engine::WallClock::Now() + std::chrono::minutes(30));  // time in the background
  Frames(1);
  EXPECT_EQ(State()["individual"]["endsIn"].get<std::string>().rfind("0D 0H 29M", 0), 0u);
  // Now 1.5 hours past the end: the text has to stop at zero.
  engine::WallClock::StartManual(engine::WallClock::Now() + std::chrono::hours(2));
  Frames(2);
  EXPECT_EQ(State()["individual"]["endsIn"], "0D 0H 0M 0S");
}

TEST_F(CompetitionTest, AFullGroupShowsTwentyOfTwentyIsNoSuggestionAndOffersNoJoin) {
  // Given out of order, with 3, 20, 5 and 4 members, so that the sort has work to do.
  m->groupsJson = Json::array(
      {Group("Small", "g1", 3), Group("Full house", "g2", 20), Group("Polar bears", "g3", 5), Group("Mine", "g4", 4)});
  CompetitionManager::SortGroups(m->groupsJson);
  EXPECT_EQ(m->groupsJson[0]["group_name"], "Full house") << "most members first";
  // Set before the search panel opens, so its suggestions can leave out the player's own group.
  GroupStanding::myGroupID = "g4";
  m->groupSearch->gameObject()->SetActive(true);
  Json search = State()["search"];
  // Of the four groups the full one and the player's own drop out, which leaves Polar bears with 5
  // members and Small with 3, in the sorted order.
  ASSERT_EQ(search["suggestions"].size(), 2u) << search.dump();
  EXPECT_EQ(search["suggestions"][0]["name"], "Polar bears");
  EXPECT_EQ(search["suggestions"][1]["name"], "Small");

  // The search ignores the spaces around the text and the case of its letters, and matches inside
  // a name: " BEAR " finds "Polar bears".
  m->groupSearch->searchInput->SetText(" BEAR ");
  search = State()["search"];
  ASSERT_EQ(search["results"].size(), 1u);
  EXPECT_EQ(search["results"][0]["detail"], "5/20");
  // A full group is left out of the suggestions but can still be found by name.
  m->groupSearch->searchInput->SetText("full");
  EXPECT_EQ(State()["search"]["results"][0]["detail"], "20/20");

  // With no group of their own the player could otherwise join, so the missing button must come
  // from the twenty members.
  GroupStanding::myGroupID = "";
  Json members = Json::array();
  for (int i = 0; i < 20; ++i)
    members.push_back({{"username", "k" + std::to_string(i)}, {"score", 1}, {"userId", "x"}});
  Reply(GroupDetail::DETAILS_PATH,
        Answer::Json(
            Json{{"group_name", "Full house"}, {"score", 20}, {"group_position", 3}, {"users", members}}.dump()));
  m->groupDetail->SetData("g2");
  ASSERT_TRUE(FramesUntil([this] { return State()["detail"]["state"] == "shown"; }, 2));
  EXPECT_EQ(State()["detail"]["joinShown"], false);
  EXPECT_EQ(State()["detail"]["position"], "3 rd");
  EXPECT_EQ(transport->lastRequest().body, R"({"group_uuid":"g2","token":"access-1"})");
}

TEST_F(CompetitionTest, AGroupDetailListsMembersBestFirstWithEmptyRowsAndJoinsOnABareBrace) {
  // ann and cy tie at 5 to test the order of equal scores. cy carries the player's id, yet Join is
  // still offered below: the buttons follow myGroupID, not the list of members.
  Json users = Json::array({{{"username", "ann"}, {"score", 5}, {"userId", "u1"}},
                            {{"username", "bo"}, {"score", 9}, {"userId", "u2"}},
                            {{"username", "cy"}, {"score", 5}, {"userId", "me-1"}}});
  Reply(
      GroupDetail::DETAILS_PATH,
      Answer::Json(Json{{"group_name", "Polar bears"}, {"score", 19}, {"group_position", 2}, {"users", users}}.dump()));
  m->groupDetail->SetData("g3");
  ASSERT_TRUE(FramesUntil([this] { return State()["detail"]["state"] == "shown"; }, 2));
  Json d = State()["detail"];
  EXPECT_EQ(d["members"][0]["username"], "bo");
  EXPECT_EQ(d["members"][1]["username"], "ann") << "equal scores keep the service's order";
  EXPECT_EQ(d["rows"], 20) << "3 members and 17 empty rows";
  EXPECT_EQ(d["joinShown"], true);
  EXPECT_EQ(m->groupDetail->joinButtonText->text, "Join Polar bears Group");

  // A join answer with no fields and a trailing line break counts as success. The two replies
  // after it serve the requests that follow a join, for the group's details and for the standings.
  Reply(GroupDetail::JOIN_PATH, Answer::Ok("{}\n"));
  Reply(GroupDetail::DETAILS_PATH, Answer::Json(Json{{"group_name", "Polar bears"}, {"users", users}}.dump()));
  Reply(GroupStanding::PATH, Answer::Json("{}"));
  // This button just opens the confirmation; the success popup comes after the click on "Join
  // now".
  m->groupDetail->OnJoinGroupButton();
  ASSERT_TRUE(m->groupDetail->joinGroupPopup->gameObject()->activeSelf());
  ASSERT_TRUE(Click("Join now"));
  ASSERT_TRUE(FramesUntil([this] { return PopupTitle() == "Success"; }, 2));
  EXPECT_EQ(PopupMessage(), "Group joined successfully");
  EXPECT_EQ(GroupStanding::myGroupID, "g3");
  EXPECT_FALSE(m->groupDetail->joinGroupPopup->gameObject()->activeSelf());
  // Leave appears once the details are shown again with myGroupID set to "g3", so this waits for
  // it instead of checking at once.
  ASSERT_TRUE(FramesUntil([this] { return State()["detail"]["leaveShown"] == true; }, 2));
  EXPECT_EQ(State()["detail"]["joinShown"], false);
}

TEST_F(CompetitionTest, FailuresEndTheirLoadingAndSayFailedWithAReason) {
  // The body is a marker text that the log is searched for below; the status may be logged, the
  // body may not.
  Reply(GroupDetail::DETAILS_PATH, Answer::Status(500, "secret body"));
  m->groupDetail->SetData("g3");
  ASSERT_TRUE(FramesUntil([this] { return State()["detail"]["state"] == "failed"; }, 2));
  EXPECT_FALSE(m->groupDetail->loadingGroupDetailText->activeSelf());
  EXPECT_EQ(PopupTitle(), "Failed");
  EXPECT_FALSE(engine::Log::Contains("secret body", true)) << "logs carry the status, never the body";
  EXPECT_TRUE(engine::Log::Contains("500", true));

  // Closes the first failure's popup. Its title would still read "Failed", so the wait below also
  // asks whether the popup is shown.
  hc()->popupUI->OnOkButtonPress();
  Reply(GroupDetail::JOIN_PATH, Answer::Status(409, R"({"error":"This group is full."})"));
  m->groupDetail->OnJoinGroupButton();
  ASSERT_TRUE(Click("Join now"));
  ASSERT_TRUE(FramesUntil([this] { return PopupTitle() == "Failed" && hc()->popupUI->isShown(); }, 2));
  // When the refusal carries an error text, the player reads that text, even with a 409 status.
  EXPECT_EQ(PopupMessage(), "This group is full.");
  EXPECT_FALSE(m->groupDetail->joinGroupPopup->gameObject()->activeSelf());
  EXPECT_FALSE(hc()->waitingScreen->activeSelf());

  hc()->popupUI->OnOkButtonPress();
  // Here the status is a success and the error field alone makes it a failure. The wait below goes
  // by the message, since the title is "Failed" from before.
  Reply(GroupDetail::EXIT_PATH, Answer::Json(R"({"error":"You are not in this group."})"));
  m->groupDetail->OnViewGroupSettings();
  ASSERT_TRUE(Click("Leave now"));
  ASSERT_TRUE(FramesUntil([this] { return PopupMessage() == "You are not in this group."; }, 2));
}

TEST_F(CompetitionTest, RewardPopupsShowThePlaceAndTheShareAndNeverAScoreOfZero) {
  auto* groupRanked = m->groupStanding->rankedPopup;
  Json group = {{"my_group_position", 12}, {"my_group_name", "Polar bears"}, {"score", 80}, {"reward", 250}};
  ASSERT_TRUE(groupRanked->SetData(group));
  // 250 shared among 20 is 12.5, and the half is dropped. The share goes by the group's twenty
  // places.
  EXPECT_EQ(groupRanked->rewardText->text, "12 TOKARI") << "250 / 20";
  EXPECT_EQ(groupRanked->positionText->text, "12th");
  EXPECT_EQ(groupRanked->scoreText->text, "80 pts");
  EXPECT_EQ(groupRanked->usernameText->text, "Kim");
  ASSERT_TRUE(m->groupStanding->topRankedPopup->SetData(
      Json{{"my_group_position", 2}, {"my_group_name", "Bears"}, {"score", 8}, {"reward", 250}}));
  // The popup for the top places names the group, while the one for 12th place above names the
  // player.
  EXPECT_EQ(m->groupStanding->topRankedPopup->usernameText->text, "Bears");

  auto* ranked = m->indivialStanding->rankedPopup;
  ASSERT_TRUE(ranked->SetData(Json{{"my_position", 40}, {"score", 3}, {"reward", 20}}));
  EXPECT_EQ(ranked->gifIndex, 7) << "place 40 with eight GIFs shows the eighth";
  // In turn: a score of 0, place 0, a negative place and no place at all. Each must be refused.
  for (Json bad : {Json{{"my_position", 4}, {"score", 0}, {"reward", 20}}, Json{{"my_position", 0}, {"score", 5}},
                   Json{{"my_position", -2}, {"score", 5}}, Json{{"score", 5}}}) {
    // Valid data opened the popup just before this loop, so it is closed first; otherwise the
    // check below could not tell that a refusal leaves it shut.
    ranked->gameObject()->SetActive(false);
    EXPECT_FALSE(ranked->SetData(bad)) << bad.dump();
    EXPECT_FALSE(ranked->gameObject()->activeSelf());
  }
}

TEST_F(CompetitionTest, AClaimStoresTheBalanceAtOnceCountsUpAndThenOffersTheGroupReward) {
  // 100 before the claim and 500 won make the 600 in the service's answer. A reward counted twice
  // would show as 1100.
  PrefsManager::SetTokari(100);
  auto* top = m->indivialStanding->topRankedPopup;
  Reply(RewardPopup::INDIVIDUAL_PATH, Answer::Json(R"({"reward":500,"tokari":600})"));
  // An individual claim is followed by a request for the group standings, which this empty answer
  // serves.
  Reply(GroupStanding::PATH, Answer::Json("{}"));
  // First place, not yet redeemed, opens the popup for the top places.
  m->indivialStanding->Process(Json{
      {"competition_uuid", "w2"},
      {"my_position", 1},
      {"score", 50},
      {"reward", 500},
      {"previous_competition", false},
      {"is_current_competition_played", false},
      {"is_redeemed", false}}.dump());
  ASSERT_TRUE(top->gameObject()->activeSelf());
  EXPECT_EQ(State()["popup"]["name"], "TopRankedPopup");
  ASSERT_TRUE(Click("Redeem"));
  ASSERT_TRUE(FramesUntil([&] { return top->lastClaim == "claimed 500"; }, 2));
  EXPECT_EQ(PrefsManager::Tokari(), 600) << "stored before the count-up ends";
  // A profile arriving meanwhile brings the same balance: nothing counts twice.
  PrefsManager::SetTokari(600);
  // The popup closes by itself after the count-up, so the final text and balance are read after
  // that.
  ASSERT_TRUE(FramesUntil([&] { return !top->gameObject()->activeSelf(); }, 3));
  EXPECT_EQ(top->countUpText->text, "600");
  EXPECT_EQ(PrefsManager::Tokari(), 600);
  EXPECT_TRUE(FramesUntil([this] { return Requests(GroupStanding::PATH) == 1; }, 2)) << "then the group reward";
}

TEST_F(CompetitionTest, ARefusalIsAFailureEvenWithATwoHundredAndAnEmptyBodyReadsFailedToRedeem) {
  PrefsManager::SetTokari(100);
  auto* popup = m->groupStanding->rankedPopup;
  const Json group = {{"my_group_position", 12}, {"score", 80}, {"reward", 250}};
  // The first and last cases have a success status. The message comes from an error field in
  // readable JSON; an empty body, HTML or other text falls back to "Failed to redeem".
  const struct {
    ScriptedTransport::Answer answer;
    const char* message;
  } cases[] = {{Answer::Json(R"({"error":"Nothing to claim"})"), "Nothing to claim"},
               {Answer::Status(500, ""), "Failed to redeem"},
               {Answer::Status(502, "<html>"), "Failed to redeem"},
               {Answer::Json("not json"), "Failed to redeem"}};
  for (const auto& c : cases) {
    Reply(RewardPopup::GROUP_PATH, c.answer);
    // Each failure closes the popup, so it is filled and opened again for every case.
    ASSERT_TRUE(popup->SetData(group));
    popup->RedeemNow();
    ASSERT_TRUE(FramesUntil([&] { return popup->lastClaim == "failed"; }, 2)) << c.message;
    EXPECT_EQ(PopupTitle(), "Failed");
    EXPECT_EQ(PopupMessage(), c.message);
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    EXPECT_EQ(PrefsManager::Tokari(), 100);
  }
  // The claim is refused, but the answer names a balance, and that replaces the 100 stored here.
  Reply(RewardPopup::GROUP_PATH, Answer::Status(409, R"({"error":"This reward was claimed already.","tokari":700})"));
  ASSERT_TRUE(popup->SetData(group));
  popup->RedeemNow();
  ASSERT_TRUE(FramesUntil([&] { return popup->lastClaim == "failed"; }, 2));
  EXPECT_EQ(PrefsManager::Tokari(), 700) << "the service's balance is kept";
  // An answer with neither an error nor a reward counts as claimed before, not as a failure.
  Reply(RewardPopup::GROUP_PATH, Answer::Json("{}"));
  ASSERT_TRUE(popup->SetData(group));
  popup->RedeemNow();
  ASSERT_TRUE(FramesUntil([&] { return popup->lastClaim == "claimed before"; }, 2));
  EXPECT_EQ(PopupMessage(), "Tokari calimed");
  // Unlike an individual claim, which goes on to ask for the group standings once.
  EXPECT_EQ(Requests(GroupStanding::PATH), 0) << "a group claim fetches nothing";
}

TEST_F(CompetitionTest, AGameEndWithZeroReadsBetterLuckAndIsStillReported) {
  // Queued by full URL because Reply would put the main backend's address before it.
  transport->EnqueuePost("http://economy.test/weekly-competition/add-user-progress",
                         Answer::Json(R"({"error":false,"data":{"score":42}})"));
  hc()->OnCompetitionGameEnd(0);
  Json popup = State()["popup"];
  EXPECT_EQ(popup["name"], "GameEndPopup");
  EXPECT_EQ(popup["message"], "Better Luck Next time!");
  EXPECT_EQ(popup["points"], "0");
  // Read without a frame in between, so the report goes out within the call above. It is a form
  // body and not JSON, and the token travels in the authorization header instead.
  EXPECT_EQ(transport->lastRequest().body, "score=0");
  EXPECT_EQ(LastHeader("authorization"), "Bearer access-1");
  ASSERT_TRUE(FramesUntil([this] { return State()["popup"]["report"] == "answered"; }, 2));
  // The best score comes from the service's data.score, while the points of this game stay at 0.
  EXPECT_EQ(State()["popup"]["best"], "42");
  EXPECT_EQ(State()["popup"]["bestShown"], true);
  // The first popup is hidden so that the snapshot's popup entry can describe the next one.
  hc()->individualGameEndPopup->gameObject()->SetActive(false);

  // With a group set, the end of a game opens the group popup instead of the individual one.
  GroupStanding::myGroupID = "g3";
  // A marker text: the answer below has no group_score, so it must still be there afterwards.
  hc()->groupGameEndPopup->groupPointsText->text = "kept";
  transport->EnqueuePost("http://economy.test/weekly-competition/add-user-progress",
                         Answer::Json(R"({"error":false,"data":{"score":50}})"));
  hc()->OnCompetitionGameEnd(50);
  EXPECT_EQ(State()["popup"]["name"], "GroupGameEndPopup");
  EXPECT_EQ(State()["popup"]["message"], "Good Job!");
  ASSERT_TRUE(FramesUntil([this] { return State()["popup"]["report"] == "answered"; }, 2));
  EXPECT_EQ(State()["popup"]["groupPoints"], "kept") << "no group_score: the text keeps what it showed";

  // An error flag, an empty body and a success without data all count as refused, and in each case
  // the best score stays hidden.
  for (const char* body : {R"({"error":true,"message":"Not authorized"})", "", R"({"error":false})"}) {
    transport->EnqueuePost("http://economy.test/weekly-competition/add-user-progress", Answer::Json(body));
    hc()->OnCompetitionGameEnd(7);
    ASSERT_TRUE(FramesUntil([this] { return State()["popup"]["report"] == "refused"; }, 2)) << body;
    EXPECT_EQ(State()["popup"]["bestShown"], false) << body;
  }
}

}  // namespace

namespace {

TEST_F(CompetitionTest, TheOfflineEditionSaysTheCompetitionNeedsTheOnlineGame) {
  m->ShowLeaderboard();
  Frames(1);
  EXPECT_EQ(State()["shown"], true);
  EXPECT_EQ(State()["individual"]["noCompetition"], true);
  EXPECT_EQ(State()["individual"]["playShown"], false);
  // The fixture sets a backend address and a token, so the missing request is not for want of
  // either.
  EXPECT_EQ(Requests(IndividualStanding::PATH), 0) << "nothing is asked";
}

}  // namespace

namespace {

TEST_F(CompetitionTest, AnotherVisitOfTheMenuKeepsTheFirstScreensAndOneListenerEach) {
  // The screen and the listener count are noted before the menu loads again, to be compared
  // afterwards.
  engine::GameObject* screen = hc()->competitionManager;
  const size_t signInListeners = hc()->OnAnonymousSignIn.ListenerCount();
  world->LoadSceneNow("Menu");
  Frames(2);
  EXPECT_EQ(CompetitionManager::Instance, m);
  EXPECT_EQ(hc()->competitionManager, screen);
  // A second listener would start two races from one press of Play now.
  EXPECT_EQ(hc()->OnCompetitionModePlay.ListenerCount(), 1u) << "one race per Play now";
  // Compared with the earlier count and not with a fixed number, as other parts of the menu may
  // listen to this event too.
  EXPECT_EQ(hc()->OnAnonymousSignIn.ListenerCount(), signInListeners) << "the copy's controller never listens";
}

}  // namespace
