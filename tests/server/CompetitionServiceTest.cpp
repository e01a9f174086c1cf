// The weekly competitions in the server's own process: a database of its own,
// registered players made through the account service, and a clock the test
// moves past a week's end.
#include <gtest/gtest.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "server/AccountService.h"
#include "server/CompetitionService.h"
#include "server/CompetitionStore.h"
#include "server/CompetitionWeeks.h"
#include "server/SqliteStore.h"
#include "support/FormEncoding.h"
#include "support/TestStores.h"

namespace {

using nlohmann::json;
using server::CompetitionService;
using server::CompetitionWeeks::At;

// 2026-12-21 00:00 UTC, a Monday.
constexpr int64_t kMonday = 1797811200;
// Seconds, like kMonday: 7 * 86400 = 604800. The tests add multiples of it to kMonday to land
// exactly on a week's boundary.
constexpr int64_t kWeek = 7 * 86400;


// Encodes the fields and parses them back, so the services get the same parsed type that an
// encoded form gives. The parse result is dereferenced without a check, so the fields must form a
// body that parses.
server::FormBody Form(const std::vector<std::pair<std::string, std::string>>& fields) {
  return *server::FormBody::Parse(testing_support::FormEncode(fields));
}

// A player as the tests see it. The token changes on registration while the id from the guest
// sign-in stays, and the name is empty for a guest.
struct Child {
  std::string token;
  std::string id;
  std::string name;
};

// Each TEST_P below runs once for each kind of store. Players are made through accounts_,
// competition calls go to service_, and both work on the one database behind store_.
class CompetitionServiceTest : public ::testing::TestWithParam<testing_support::StoreKind> {
 protected:
  // GTEST_SKIP returns from here when the database is not available, so the other pointers are
  // still null when TearDown resets them. The settings come before the account service, which is
  // built from them.
  void SetUp() override {
    database_ = std::make_unique<testing_support::TestDatabase>(GetParam());
    if (!database_->Available()) GTEST_SKIP() << testing_support::kNoTestPostgres;
    config_.passwordHashing = {1, 64, 1};
    config_.anonymousSigninPerAddress = {100000, 600};
    store_ = database_->Open();
    // Tokens live by the real clock; only the competitions move to next week.
    accounts_ = std::make_unique<server::AccountService>(*store_, config_);
    Remake();
  }
  // Taken down in the reverse order of use: the service was built on the accounts and both stores,
  // and the stores were opened from the database.
  void TearDown() override {
    service_.reset();
    competitions_.reset();
    accounts_.reset();
    store_.reset();
    database_.reset();
  }

  // A new service over the same database, as after a restart with new settings.
  void Remake() {
    // The old service goes first because it was built on the competition store that the next line
    // replaces. Tests change config_.competition and then call this; moving the clock needs no new
    // service, since the lambda reads now_ at each call.
    service_.reset();
    competitions_ = database_->OpenCompetitions(config_.competition);
    service_ = std::make_unique<CompetitionService>(*accounts_, *store_, *competitions_, config_.competition,
                                                    [this] { return now_.load(); });
  }

  // Signs in anonymously and then asks the account service whose token it got, which gives the
  // account id. The name stays empty, as a guest has none.
  Child Guest() {
    auto r = accounts_->AnonymousSignIn(Form({{"countryCode", "Europe/Berlin"},
                                              {"timeZoneName", "CET"},
                                              {"timeZoneOffsetInSeconds", "3600000"},
                                              {"game_name", "Glyph Dash"}}),
                                        "127.0.0.1");
    EXPECT_EQ(r.status, 200) << r.body.dump();
    const std::string token = r.body["data"]["accessToken"];
    auto who = accounts_->AuthenticateToken("Bearer " + token);
    // std::get throws when the token was refused, so a Child with a made-up id cannot come out of
    // here.
    return {token, std::get<std::string>(who), ""};
  }

  // Registers a fresh guest with that guest's own token. The reply brings a new access token,
  // which replaces the old one, but the id is kept: later balance and deletion checks look the
  // account up by it. The name also makes the e-mail address, so each player in a test gets a
  // different one.
  Child Registered(const std::string& name) {
    Child c = Guest();
    auto r = accounts_->Register(Form({{"email", name + "@example.com"},
                                       {"username", name},
                                       {"name", "Sam Racer"},
                                       {"password", "tiger-stripes"},
                                       {"age", "11"},
                                       {"game_name", "Glyph Dash"},
                                       {"referral_code", ""},
                                       {"onboarding_reward", ""}}),
                                 "Bearer " + c.token);
    EXPECT_EQ(r.status, 200) << r.body.dump();
    c.token = r.body["data"]["accessToken"];
    c.name = name;
    return c;
  }

  // The score is text so that a test can send what is no number at all. A report is a form with
  // the token in the Authorization header; the other competition calls take JSON with the token
  // inside it.
  server::Reply Report(const Child& c, const std::string& score) {
    return service_->AddProgress(Form({{"score", score}}), "Bearer " + c.token);
  }
  // Takes the extra fields by value and adds the token to that copy, so a call can pass a literal
  // such as {{"group_uuid", group}}.
  json Body(const Child& c, json extra = json::object()) {
    extra["token"] = c.token;
    return extra;
  }
  // AddGroup returns either the new group's id (index 0) or the reason for a refusal (index 1).
  // std::get<0> throws on a refusal, so a test cannot go on with a group that was not made.
  std::string Group(const std::string& name) { return std::get<0>(service_->AddGroup(name)); }
  server::Reply Join(const Child& c, const std::string& group) {
    return service_->Join(Body(c, {{"group_uuid", group}}));
  }
  // Reads the balance from the store and not from a reply, so a test can tell what was credited
  // from what was only announced.
  int64_t Tokari(const Child& c) { return store_->GetProgress(c.id).tokari; }

  std::unique_ptr<testing_support::TestDatabase> database_;
  server::ServerConfig config_;
  // Starts one hour into the week of kMonday. It is atomic because the service reads it from many
  // threads in the tests that call it at once.
  std::atomic<int64_t> now_{kMonday + 3600};
  std::unique_ptr<server::Store> store_;
  std::unique_ptr<server::AccountService> accounts_;
  std::unique_ptr<server::CompetitionStore> competitions_;
  std::unique_ptr<CompetitionService> service_;
};

TEST(CompetitionWeeks, RunFromMondayToMondayInUtcAndPlacesFallInTheIconBands) {
  EXPECT_EQ(At(kMonday, kWeek).start, kMonday);
  // One second before Monday still belongs to the week before: a week holds its start but not its
  // end.
  EXPECT_EQ(At(kMonday - 1, kWeek).start, kMonday - kWeek);
  EXPECT_EQ(At(kMonday + kWeek - 1, kWeek).end, kMonday + kWeek) << "the end belongs to the next week";
  EXPECT_EQ(At(kMonday + kWeek, kWeek).start, kMonday + kWeek);
  EXPECT_EQ(server::CompetitionWeeks::IsoUtc(kMonday), "2026-12-21T00:00:00Z");
  // Pairs of a place and its band, counted from 0, chosen at the edges where the band changes.
  // Place 20 is the last of band 4 and 21 the first of band 5; from 1001 on it is band 7.
  const std::vector<std::pair<int64_t, int>> individual = {{1, 0},  {3, 2},   {4, 3},   {5, 3},    {6, 4},   {20, 4},
                                                           {21, 5}, {100, 5}, {101, 6}, {1000, 6}, {1001, 7}};
  for (auto [place, band] : individual) EXPECT_EQ(server::CompetitionWeeks::IndividualBand(place), band) << place;
  // Groups have edges of their own: place 10 is the last of band 3 and 11 the first of band 4,
  // where a single player would change bands between 5 and 6.
  const std::vector<std::pair<int64_t, int>> group = {{3, 2},  {4, 3},  {10, 3}, {11, 4}, {30, 4},
                                                      {31, 5}, {50, 5}, {51, 6}, {75, 6}, {76, 7}};
  for (auto [place, band] : group) EXPECT_EQ(server::CompetitionWeeks::GroupBand(place), band) << place;
}

TEST_P(CompetitionServiceTest, ReportsAreWholeScoresFromZeroToTheMaximumByRegisteredPlayers) {
  Child kim = Registered("kim01");
  // 401 is one above the maximum of 400. The long number of nines is refused as no whole number
  // and not as out of range, and a plus sign is refused too, though "3" alone would be a valid
  // score.
  const struct {
    const char* score;
    int status;
    const char* code;
  } refused[] = {{"-5", 400, "out_of_range: score"},
                 {"401", 400, "out_of_range: score"},
                 {"99999999999999", 400, "not_a_whole_number: score"},
                 {"12.5", 400, "not_a_whole_number: score"},
                 {"abc", 400, "not_a_whole_number: score"},
                 {"", 400, "not_a_whole_number: score"},
                 {"+3", 400, "not_a_whole_number: score"}};
  for (const auto& c : refused) {
    auto r = Report(kim, c.score);
    EXPECT_EQ(r.status, c.status) << c.score;
    // On a refusal "data" holds the code as a string; on success it is an object with the scores.
    EXPECT_EQ(r.body.value("data", ""), c.code) << c.score;
  }
  EXPECT_EQ(service_->AddProgress(Form({}), "Bearer " + kim.token).body.value("data", ""), "missing_field: score");
  // A guest's token is valid but has no right to compete, hence 403; a token nobody was given is
  // 401 in the next check.
  EXPECT_EQ(Report(Guest(), "10").status, 403) << "guests do not compete";
  EXPECT_EQ(service_->AddProgress(Form({{"score", "10"}}), "Bearer nonsense").status, 401);

  auto zero = Report(kim, "0");
  ASSERT_EQ(zero.status, 200) << zero.body.dump();
  EXPECT_EQ(zero.body["data"]["score"], 0) << "a score of 0 is accepted";
  EXPECT_EQ(Report(kim, "400").body["data"]["score"], 400) << "the maximum is included";
  // The reply gives the best score of the week and not the one just sent, so 400 stays after a 30.
  EXPECT_EQ(Report(kim, "30").body["data"]["score"], 400) << "the best single game counts";
  // The group's score is part of the reply only for a member of a group, and kim is in none.
  EXPECT_FALSE(Report(kim, "30").body["data"].contains("group_score"));
}

TEST_P(CompetitionServiceTest, ReportsOutsideARunningWeekAreRefusedAndTooManyAreLimited) {
  Child kim = Registered("kim01");
  // The setting reaches the service through Remake, which builds it again over the same accounts
  // and database.
  config_.competition.running = false;
  Remake();
  auto r = Report(kim, "10");
  EXPECT_EQ(r.status, 409);
  EXPECT_EQ(r.body.value("data", ""), "no_competition");

  config_.competition.running = true;
  config_.competition.reportsPerPlayer = 3;
  Remake();
  // Three reports use up the allowance, so the fourth at the same moment is the first to get 429.
  // Repeating the same score still counts as a report.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Report(kim, "10").status, 200);
  EXPECT_EQ(Report(kim, "10").status, 429);
  // The limit follows the test's clock, so moving it one second past the window is enough and
  // nothing has to sleep.
  now_ += config_.competition.reportWindowSeconds + 1;
  EXPECT_EQ(Report(kim, "10").status, 200) << "the limit is per window";
}

TEST_P(CompetitionServiceTest, RanksByScoreThenWhoReachedItFirstAndSendsTheTopTwentyWithTheOwnRow) {
  std::vector<Child> kids;
  for (int i = 0; i < 26; ++i) kids.push_back(Registered("kid" + std::to_string(100 + i)));
  // kid100..kid124 score 100 down to 76; kid125 plays a 0 (not ranked).
  for (int i = 0; i < 25; ++i) {
    ASSERT_EQ(Report(kids[i], std::to_string(100 - i)).status, 200);
    // Gives each report a second of its own, so that equal scores can be told apart by when they
    // were reached.
    now_ += 1;
  }
  ASSERT_EQ(Report(kids[25], "0").status, 200);
  // kid124 later equals kid101's 99 but reached it later: behind it.
  ASSERT_EQ(Report(kids[24], "99").status, 200);

  // kid124 went from 76 to 99, which kid101 had reached in the second second of the loop. The
  // order is now kid100 with 100, kid101 with 99, kid124 with 99, then kid102 with 98.
  json me = service_->IndividualResults(Body(kids[24])).body;
  ASSERT_EQ(me["users"].size(), 20u);
  EXPECT_EQ(me["users"][0]["username"], "kid100");
  EXPECT_EQ(me["users"][1]["username"], "kid101");
  EXPECT_EQ(me["users"][2]["username"], "kid124") << "99 reached after kid101";
  EXPECT_EQ(me["users"][0]["reward"], 500);
  EXPECT_EQ(me["my_position"], 3);

  // kid123 scored 100 - 23 = 77 and was 24th. kid124 moving up to third place pushes it to 25th,
  // just outside the list of 20.
  json far = service_->IndividualResults(Body(kids[23])).body;
  EXPECT_EQ(far["my_position"], 25) << "outside the top 20, the own place still comes";
  EXPECT_EQ(far["score"], 77);
  EXPECT_EQ(far["reward"], 20) << "places 21 to 100";
  EXPECT_EQ(far["previous_competition"], false);
  EXPECT_EQ(far["end_date_time"], "2026-12-28T00:00:00Z");

  // Having played and being ranked are separate: the 0 counts as played, but it gives no place.
  // With no earlier week there is nothing to claim, which is reported as redeemed.
  json unranked = service_->IndividualResults(Body(kids[25])).body;
  EXPECT_FALSE(unranked.contains("my_position")) << "a 0 is not ranked";
  EXPECT_EQ(unranked["score"], 0);
  EXPECT_EQ(unranked["is_current_competition_played"], true);
  EXPECT_EQ(unranked["is_redeemed"], true);
}

TEST_P(CompetitionServiceTest, TheCloseFreezesRanksRewardsAndTheClaimIsOfferedUntilTheNextWeekEnds) {
  Child kim = Registered("kim01"), lee = Registered("lee01"), sam = Registered("sam01");
  ASSERT_EQ(Report(kim, "50").status, 200);
  ASSERT_EQ(Report(lee, "40").status, 200);
  // "is_redeemed" is false only while a reward waits to be claimed; with no reward to claim it is
  // true, both for kim, who played, and for sam, who did not.
  json mid = service_->IndividualResults(Body(kim)).body;
  EXPECT_EQ(mid["is_current_competition_played"], true);
  EXPECT_EQ(mid["is_redeemed"], true) << "nothing to claim mid-week";
  json unplayed = service_->IndividualResults(Body(sam)).body;
  EXPECT_EQ(unplayed["is_current_competition_played"], false);
  EXPECT_EQ(unplayed["is_redeemed"], true) << "not played and nothing to claim: no popup";

  now_ = kMonday + kWeek;  // the week ends
  // No call closes the week: moving the clock is enough, and the service sees the new week at the
  // next request. Lee's 90 goes to week two and leaves the 40 of week one as it was.
  ASSERT_EQ(Report(lee, "90").status, 200) << "counts in the new week";
  // This reply mixes two weeks. The id, the list and the played flag are those of the running
  // week, while the place, score and reward are those of the closed week whose claim is open.
  json after = service_->IndividualResults(Body(kim)).body;
  EXPECT_EQ(after["competition_uuid"], At(now_, kWeek).id);
  EXPECT_EQ(after["previous_competition"], false);
  EXPECT_EQ(after["is_current_competition_played"], false);
  EXPECT_EQ(after["is_redeemed"], false) << "the last week's reward waits";
  EXPECT_EQ(after["my_position"], 1);
  EXPECT_EQ(after["score"], 50);
  EXPECT_EQ(after["reward"], 500);
  EXPECT_EQ(after["users"][0]["username"], "lee01") << "the list is the running week's";

  auto claim = service_->ClaimIndividual(Body(kim));
  ASSERT_EQ(claim.status, 200) << claim.body.dump();
  EXPECT_EQ(claim.body["reward"], 500);
  EXPECT_EQ(claim.body["tokari"], 500);
  // A repeated claim is a 409 that still carries the balance, unlike the 404 for a player with
  // nothing to claim.
  auto again = service_->ClaimIndividual(Body(kim));
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(again.body["tokari"], 500);
  EXPECT_EQ(Tokari(kim), 500) << "a second claim credits nothing";
  EXPECT_EQ(service_->IndividualResults(Body(kim)).body["is_redeemed"], true);
  EXPECT_EQ(service_->ClaimIndividual(Body(sam)).status, 404) << "no place, no reward";

  now_ = kMonday + 2 * kWeek;  // lee's second place of week one can no longer be claimed
  // Lee was second in week one and first in week two and has claimed neither. Only the week just
  // closed can be claimed, so the balance is 500 and not 500 plus the second place's reward.
  auto late = service_->ClaimIndividual(Body(lee));
  EXPECT_EQ(late.body["reward"], 500) << "only week two's first place: " << late.body.dump();
  EXPECT_EQ(Tokari(lee), 500);
  // Kim's claim from week one no longer matters here: the answer is 404 for no place in week two,
  // not 409 for a claim made twice.
  EXPECT_EQ(service_->ClaimIndividual(Body(kim)).status, 404) << "kim did not play in week two";
}

TEST_P(CompetitionServiceTest, WhilePausedTheLastWeekStaysOnShowWithItsClaim) {
  Child kim = Registered("kim01");
  ASSERT_EQ(Report(kim, "50").status, 200);
  now_ = kMonday + kWeek + 60;
  config_.competition.running = false;
  // Made after the clock has moved, so this service did not see the week running and must take its
  // scores from the database.
  Remake();
  json r = service_->IndividualResults(Body(kim)).body;
  // With no week running the whole reply, the played flag included, speaks of the last one, and a
  // claim is still paid while paused.
  EXPECT_EQ(r["previous_competition"], true);
  EXPECT_EQ(r["is_current_competition_played"], true);
  EXPECT_EQ(r["is_redeemed"], false);
  EXPECT_EQ(r["my_position"], 1);
  ASSERT_EQ(service_->ClaimIndividual(Body(kim)).status, 200);
  EXPECT_EQ(service_->IndividualResults(Body(kim)).body["is_redeemed"], true);
}

TEST_P(CompetitionServiceTest, GroupsAreJoinedByRegisteredPlayersOneGroupEachAndTwentyAtMost) {
  const std::string bears = Group("Polar bears");
  const std::string foxes = Group("Red foxes");
  // Names are compared without the spaces around them and without regard to case. An empty name
  // and one of 41 characters are refused as well.
  EXPECT_EQ(std::get<1>(service_->AddGroup("  polar BEARS ")), "a group of that name exists");
  EXPECT_EQ(service_->AddGroup("").index(), 1u);
  EXPECT_EQ(service_->AddGroup(std::string(41, 'a')).index(), 1u);

  Child guest = Guest();
  EXPECT_EQ(Join(guest, bears).body["error"], "Please register to take part in the competitions.");
  std::vector<Child> kids;
  for (int i = 0; i < 21; ++i) kids.push_back(Registered("kid" + std::to_string(100 + i)));
  // A successful join or exit answers with an empty object, which is why the tests compare the
  // dumped body with "{}".
  for (int i = 0; i < 20; ++i) ASSERT_EQ(Join(kids[i], bears).body.dump(), "{}");
  // The group is full by now, yet a member is not told so: being in the group already decides
  // before the count does.
  EXPECT_EQ(Join(kids[0], bears).body.dump(), "{}") << "a join sent again is answered alike";
  // A refused join still has status 200, and the reason is in "error". Callers must look at the
  // body and not at the status.
  auto full = Join(kids[20], bears);
  EXPECT_EQ(full.status, 200);
  EXPECT_EQ(full.body["error"], "This group is full.");
  EXPECT_EQ(Join(kids[0], foxes).body["error"], "You are in another group already. Leave it first.");
  EXPECT_EQ(Join(kids[20], "no-such-group").body["error"], "There is no such group.");
  EXPECT_EQ(service_->Exit(Body(kids[20], {{"group_uuid", bears}})).body.dump(), "{}")
      << "in no group: nothing to leave";
  // Naming a group the player is not in is refused while the player is in another one, and that
  // membership stays, as the next exit shows.
  EXPECT_EQ(service_->Exit(Body(kids[0], {{"group_uuid", foxes}})).body["error"], "You are not in this group.");
  EXPECT_EQ(service_->Exit(Body(kids[0], {{"group_uuid", bears}})).body.dump(), "{}");
  EXPECT_EQ(Join(kids[20], bears).body.dump(), "{}") << "a place came free";

  // A guest may look at the groups although it cannot join one. A token of the wrong type is a
  // 401, while a body that is no JSON object is a 400.
  json list = service_->ListGroups(Body(guest)).body;
  ASSERT_EQ(list["competition_groups"].size(), 2u);
  EXPECT_EQ(list["competition_groups"][0]["group_name"], "Polar bears");
  EXPECT_EQ(list["competition_groups"][0]["users"].size(), 20u);
  EXPECT_EQ(service_->ListGroups(json{{"token", 5}}).status, 401);
  EXPECT_EQ(service_->ListGroups(json::array()).status, 400);
}

TEST_P(CompetitionServiceTest, AGroupScoresItsMembersBestsAndEachMemberClaimsATwentiethOnce) {
  // Indexed by band: first place pays 5000 and second 3000. The shares of a twentieth are then 250
  // and 150, easy to tell apart below.
  config_.competition.groupRewards = {5000, 3000, 2000, 1000, 500, 250, 100, 0};
  Remake();
  const std::string bears = Group("Polar bears");
  const std::string foxes = Group("Red foxes");
  Child kim = Registered("kim01"), lee = Registered("lee01"), sam = Registered("sam01");
  ASSERT_EQ(Join(kim, bears).body.dump(), "{}");
  ASSERT_EQ(Join(lee, bears).body.dump(), "{}");
  ASSERT_EQ(Join(sam, foxes).body.dump(), "{}");
  Report(kim, "30");
  Report(kim, "20");
  auto lees = Report(lee, "25");
  // Kim's later 20 does not lower the best of 30, so the group has 30 + 25 = 55. Sam's 70 puts the
  // foxes ahead of it.
  EXPECT_EQ(lees.body["data"]["group_score"], 55) << "the sum of the members' bests";
  Report(sam, "70");

  json detail = service_->GroupDetails(Body(kim, {{"group_uuid", bears}})).body;
  EXPECT_EQ(detail["group_name"], "Polar bears");
  EXPECT_EQ(detail["score"], 55);
  EXPECT_EQ(detail["group_position"], 2);
  ASSERT_EQ(detail["users"].size(), 2u);
  // Accepts kim in either row, so the order of members is left open.
  EXPECT_TRUE(detail["users"][0]["userId"] == kim.id || detail["users"][1]["userId"] == kim.id);
  EXPECT_EQ(service_->GroupDetails(Body(kim, {{"group_uuid", "nope"}})).status, 404);

  json standing = service_->GroupResults(Body(kim)).body;
  EXPECT_EQ(standing["my_group_uuid"], bears);
  EXPECT_EQ(standing["my_group_position"], 2);
  EXPECT_EQ(standing["groups"][0]["group_name"], "Red foxes");
  EXPECT_EQ(standing["is_redeemed"], true);

  now_ = kMonday + kWeek;
  // Membership froze at the close: leaving now does not lose the share, and
  // a newcomer gets none.
  ASSERT_EQ(service_->Exit(Body(lee, {{"group_uuid", bears}})).body.dump(), "{}");
  Child ann = Registered("ann01");
  ASSERT_EQ(Join(ann, bears).body.dump(), "{}");
  json after = service_->GroupResults(Body(lee)).body;
  EXPECT_EQ(after["is_current_competition_played"], false);
  EXPECT_EQ(after["is_redeemed"], false);
  EXPECT_EQ(after["my_group_position"], 2);
  // The reward of the whole group, not the member's share; the share comes with the claim.
  EXPECT_EQ(after["reward"], 3000);
  EXPECT_FALSE(after.contains("my_group_uuid")) << "lee is in no group now";

  auto claim = service_->ClaimGroup(Body(lee));
  ASSERT_EQ(claim.status, 200) << claim.body.dump();
  // The divisor is the 20 places of a full group and not the number of members: the bears had two,
  // and sam, alone in the foxes, gets 5000 / 20 = 250 and not all of it.
  EXPECT_EQ(claim.body["reward_claimed_tokari"], 150) << "3000 / 20";
  EXPECT_EQ(service_->ClaimGroup(Body(lee)).status, 409);
  EXPECT_EQ(Tokari(lee), 150);
  EXPECT_EQ(service_->ClaimGroup(Body(ann)).status, 404);
  EXPECT_EQ(service_->ClaimGroup(Body(sam)).body["reward_claimed_tokari"], 250);
  EXPECT_EQ(service_->GroupResults(Body(sam)).body["is_redeemed"], true);
}

TEST_P(CompetitionServiceTest, ADeletedAccountLeavesItsGroupAndTheStandings) {
  const std::string bears = Group("Polar bears");
  Child kim = Registered("kim01"), lee = Registered("lee01");
  ASSERT_EQ(Join(kim, bears).body.dump(), "{}");
  ASSERT_EQ(Report(kim, "50").status, 200);
  ASSERT_EQ(Report(lee, "40").status, 200);
  // Goes straight to the store, past both services, so the membership and the scores have to go
  // with the account there.
  ASSERT_TRUE(store_->DeleteAccount(kim.id));
  EXPECT_EQ(competitions_->FindGroup(bears)->members, 0) << "the place in the group comes free";
  json r = service_->IndividualResults(Body(lee)).body;
  ASSERT_EQ(r["users"].size(), 1u);
  EXPECT_EQ(r["my_position"], 1);
  EXPECT_EQ(service_->IndividualResults(Body(kim)).status, 401) << "the token's account is gone";
}

TEST_P(CompetitionServiceTest, FiftyJoinsAtOnceToAGroupOfFifteenLeaveExactlyTwenty) {
  const std::string bears = Group("Polar bears");
  std::vector<Child> kids;
  for (int i = 0; i < 65; ++i) kids.push_back(Registered("kid" + std::to_string(100 + i)));
  for (int i = 0; i < 15; ++i) ASSERT_EQ(Join(kids[i], bears).body.dump(), "{}");
  std::atomic<int> joined{0}, full{0};
  std::vector<std::thread> threads;
  for (int i = 15; i < 65; ++i) {
    // i is captured by value because the loop changes it; the rest is shared by reference and
    // outlives the threads, which are joined before it is read.
    threads.emplace_back([&, i] {
      auto r = Join(kids[i], bears);
      if (r.body.dump() == "{}") ++joined;
      if (r.body.value("error", "") == "This group is full.") ++full;
    });
  }
  for (auto& t : threads) t.join();
  // 5 + 45 accounts for all 50 threads, so no join ended in some other answer such as a database
  // error.
  EXPECT_EQ(joined, 5);
  EXPECT_EQ(full, 45);
  EXPECT_EQ(competitions_->FindGroup(bears)->members, 20);
}

TEST_P(CompetitionServiceTest, FiftyClaimsAtOnceByOnePlayerCreditOnce) {
  Child kim = Registered("kim01");
  ASSERT_EQ(Report(kim, "50").status, 200);
  // Nothing calls the service between this and the threads, so the fifty claims are also the first
  // requests after the week's end.
  now_ = kMonday + kWeek;
  std::atomic<int> claimed{0}, refused{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 50; ++i) {
    threads.emplace_back([&] {
      auto r = service_->ClaimIndividual(Body(kim));
      if (r.status == 200) ++claimed;
      if (r.status == 409) ++refused;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(claimed, 1);
  // 1 + 49 makes 50: each claim that lost got the ordinary 409 and not another error. The stored
  // balance then shows that one credit was made.
  EXPECT_EQ(refused, 49);
  EXPECT_EQ(Tokari(kim), 500);
}

// Names each run after its store. The Postgres runs are skipped in SetUp when there is no test
// database.
INSTANTIATE_TEST_SUITE_P(BothStores, CompetitionServiceTest,
                         ::testing::Values(testing_support::StoreKind::Sqlite, testing_support::StoreKind::Postgres),
                         [](const auto& info) { return testing_support::StoreKindName(info.param); });

}  // namespace
