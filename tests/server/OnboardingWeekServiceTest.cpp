// The week-1 reward in the server's own process: registered players made
// through the account service (tokens by the real clock) and a clock of the
// week's own that the test moves through the seven days.
#include <gtest/gtest.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "server/AccountService.h"
#include "server/OnboardingService.h"
#include "server/OnboardingWeek.h"
#include "server/OnboardingWeekService.h"
#include "server/OnboardingWeekStore.h"
#include "support/FormEncoding.h"
#include "support/TestStores.h"

namespace {

using nlohmann::json;
using server::OnboardingWeek;
using server::OnboardingWeekService;

constexpr int64_t kDay = OnboardingWeek::kDay;
constexpr int64_t kHour = 3600;


// The fields are encoded and parsed again, so the account service gets a form that has been
// through the same parser as a request body. A form that does not parse would be dereferenced
// empty, so pass only valid fields.
server::FormBody Form(const std::vector<std::pair<std::string, std::string>>& fields) {
  return *server::FormBody::Parse(testing_support::FormEncode(fields));
}

struct Child {
  std::string token;
  std::string id;
  int64_t start = 0;  // C, as the status answer tells it
};

TEST(OnboardingWeekRules, WindowsIncludeTheirStartAndExcludeTheirEnd) {
  const OnboardingWeek w{1000000};
  const int64_t c = w.start;
  struct Case {
    int day;
    int64_t at;
    bool counts;
  };
  // Day 3 runs from C + 259200 to C + 345599, both counted; one second to either side is not. Days
  // 7 and -1 are not days of the week, so they count at no time, even at the second where an
  // eighth window would begin.
  for (const Case& k : std::vector<Case>{{3, c + 3 * kDay - 1, false},
                                         {3, c + 3 * kDay, true},
                                         {3, c + 4 * kDay - 1, true},
                                         {3, c + 4 * kDay, false},
                                         {0, c, true},
                                         {6, c + 7 * kDay - 1, true},
                                         {7, c + 7 * kDay, false},
                                         {-1, c, false}}) {
    EXPECT_EQ(w.Counts(k.day, k.at), k.counts) << "day " << k.day << " at C+" << (k.at - c);
  }
  EXPECT_EQ(w.Deadline() - w.End(), 44 * kHour + 30 * 60);
  // The redeem window has its edges the other way round from the task windows: End itself is still
  // closed, and Deadline itself is still open. With a deadline 160200 seconds after End, the first
  // good second is End + 1 and the last is End + 160200.
  EXPECT_FALSE(w.RedeemOpen(w.End()));
  EXPECT_TRUE(w.RedeemOpen(w.End() + 1));
  EXPECT_TRUE(w.RedeemOpen(w.Deadline()));
  EXPECT_FALSE(w.RedeemOpen(w.Deadline() + 1));
  EXPECT_EQ(OnboardingWeek::DayOf("onboarding.task.play_gotd"), 2);
  EXPECT_EQ(OnboardingWeek::DayOf("onboarding.task.nope"), std::nullopt);
}

// Every test runs against the kind of store given as its parameter. Registered makes a player and
// reads the start of their week, DoAllTasks reports the tasks on their days, and StatusAt and
// RedeemAt set the clock before they ask. The account store and the week store are opened from one
// database, so a redemption made through week_ can be checked through store_.
class OnboardingWeekServiceTest : public ::testing::TestWithParam<testing_support::StoreKind> {
 protected:
  void SetUp() override {
    database_ = std::make_unique<testing_support::TestDatabase>(GetParam());
    // The skip returns from SetUp and the test body does not run, but TearDown does. It then
    // resets pointers that are still null, which does nothing.
    if (!database_->Available()) GTEST_SKIP() << testing_support::kNoTestPostgres;
    config_.passwordHashing = {1, 64, 1};
    config_.anonymousSigninPerAddress = {100000, 600};
    store_ = database_->Open();
    accounts_ = std::make_unique<server::AccountService>(*store_, config_);
    rewards_ = server::OnboardingService::Load(std::string(GLYPHDASH_SOURCE_DIR) +
                                               "/server/data/onboarding-rewards.json");
    week_ = database_->OpenWeek();
    // The clock is a function that reads now_ at each call, so assigning now_ moves this service
    // at once. The lambda holds the fixture's this pointer and must not outlive the fixture.
    service_ = std::make_unique<OnboardingWeekService>(*accounts_, *week_, rewards_, config_,
                                                       [this] { return now_.load(); });
  }
  void TearDown() override {
    // Reverse order of SetUp: the service was built on references to the accounts and the week
    // store, the accounts on the store, and the stores came from the database. Each user goes
    // before what it uses.
    service_.reset();
    week_.reset();
    accounts_.reset();
    store_.reset();
    database_.reset();
  }

  Child Guest() {
    auto r = accounts_->AnonymousSignIn(Form({{"countryCode", "US"},
                                              {"timeZoneName", "EST"},
                                              {"timeZoneOffsetInSeconds", "-18000000"},
                                              {"game_name", "Glyph Dash"}}),
                                        "127.0.0.1");
    EXPECT_EQ(r.status, 200) << r.body.dump();
    const std::string token = r.body["data"]["accessToken"];
    // std::get throws if the token was refused and the result holds something other than an id, so
    // a bad sign-in ends the test here. The start stays 0, as a guest has no week to ask for.
    return {token, std::get<std::string>(accounts_->AuthenticateToken("Bearer " + token)), 0};
  }

  // Signs up on top of a guest. The token is replaced by the one from the sign-up, but the id
  // stays the guest's, and the tests look the player up in the stores by it.
  Child Registered(const std::string& name, const std::string& reward) {
    Child c = Guest();
    auto r = accounts_->Register(Form({{"email", name + "@example.com"},
                                       {"username", name},
                                       {"name", "Sam Racer"},
                                       {"password", "tiger-stripes"},
                                       {"age", "11"},
                                       {"game_name", "Glyph Dash"},
                                       {"referral_code", ""},
                                       {"onboarding_reward", reward}}),
                                 "Bearer " + c.token);
    EXPECT_EQ(r.status, 200) << r.body.dump();
    c.token = r.body["data"]["accessToken"];
    // The status is asked at whatever time now_ holds, which is 0 for a test's first player. Only
    // its creationTime is used here, so the week's state at that moment does not matter.
    auto status = service_->Status(Body(c));
    EXPECT_EQ(status.status, 200) << status.body.dump();
    c.start = status.body.value("creationTime", int64_t{0});
    EXPECT_GT(c.start, 0);
    return c;
  }

  json Body(const Child& c, json extra = json::object()) {
    extra["token"] = c.token;
    return extra;
  }
  // Each task on its own day, at noon of that day.
  void DoAllTasks(const Child& c, int skipDay = -1) {
    for (int d = 0; d < OnboardingWeek::kTasks; ++d) {
      if (d == skipDay) continue;
      // Day 4 gives C + 345600 + 43200. After a full run the clock stands at C + 6 days and 12
      // hours, so a test that needs the week to be over must move it on.
      now_ = c.start + d * kDay + 12 * kHour;
      auto r = service_->TaskDone(Body(c, {{"task", OnboardingWeek::kTaskKeys[static_cast<size_t>(d)]}}));
      // A failed ASSERT leaves only this helper; the calling test goes on with the remaining tasks
      // unreported.
      ASSERT_EQ(r.status, 200) << r.body.dump();
      EXPECT_TRUE(r.body["counted"].get<bool>());
    }
  }
  std::string StatusAt(const Child& c, int64_t at) {
    now_ = at;
    return service_->Status(Body(c)).body.value("status", "");
  }
  server::Reply RedeemAt(const Child& c, int64_t at) {
    now_ = at;
    return service_->Redeem(Body(c, {{"platform", "android"}}));
  }
  // Reads the first configured game only, which is where the coin reward is expected to arrive.
  int64_t Coins(const Child& c) { return store_->GetGameProgress(c.id, config_.games.front().id).coins; }

  std::unique_ptr<testing_support::TestDatabase> database_;
  server::ServerConfig config_;
  std::unique_ptr<server::Store> store_;
  std::unique_ptr<server::AccountService> accounts_;
  server::OnboardingService rewards_;
  std::unique_ptr<server::OnboardingWeekStore> week_;
  std::unique_ptr<OnboardingWeekService> service_;
  // In ManyRedeemsAtOnceCreditOnce eight threads read this through the clocks of two services.
  std::atomic<int64_t> now_{0};
};

TEST_P(OnboardingWeekServiceTest, StatusFollowsTheWeekAndItsTasks) {
  Child done = Registered("alltasks", "Coin Chest");
  Child lazy = Registered("onemissing", "Coin Chest");
  DoAllTasks(done);
  DoAllTasks(lazy, /*skipDay=*/4);
  const OnboardingWeek w{done.start};
  // All seven tasks are done here, yet the status stays "start" until the week itself has ended.
  EXPECT_EQ(StatusAt(done, done.start + 6 * kDay + 23 * kHour), "start");
  EXPECT_EQ(StatusAt(done, done.start + 7 * kDay + kHour), "ready");
  EXPECT_EQ(StatusAt(lazy, lazy.start + 7 * kDay + kHour), "missed");
  // A finished week that was not redeemed in time ends as "missed", the same word as for a task
  // left out.
  EXPECT_EQ(StatusAt(done, w.Deadline() + 1), "missed");
  EXPECT_EQ(StatusAt(done, done.start - 1), "not_started");

  // The clock goes back to the second day, but tasks of later days still show as completed: the
  // marks are what was recorded, not worked out from the time.
  now_ = done.start + kDay;
  auto answer = service_->Status(Body(lazy)).body;
  for (int d = 0; d < OnboardingWeek::kTasks; ++d) {
    EXPECT_EQ(answer[OnboardingWeek::kTaskKeys[static_cast<size_t>(d)]],
              d == 4 ? OnboardingWeek::kIncomplete : OnboardingWeek::kCompleted);
  }
  EXPECT_EQ(answer["reward_name"], "Coin Chest");
  EXPECT_FALSE(answer["is_redeemed"].get<bool>());
  EXPECT_NE(answer["reward"]["imageUrl"].get<std::string>().find("coin-chest.png"), std::string::npos);
}

TEST_P(OnboardingWeekServiceTest, ATaskCountsOnlyOnItsOwnDay) {
  Child c = Registered("daythree", "Coin Chest");
  const json task = {{"task", OnboardingWeek::kTaskKeys[3]}};
  // The last second before the window, the first second after it, and two days after the week's
  // end. A task on the wrong day is not an error: the answer is 200 with counted false.
  for (int64_t at : {c.start + 3 * kDay - 1, c.start + 4 * kDay, c.start + 9 * kDay}) {
    now_ = at;
    auto r = service_->TaskDone(Body(c, task));
    EXPECT_EQ(r.status, 200);
    EXPECT_FALSE(r.body["counted"].get<bool>()) << "at C+" << (at - c.start);
    EXPECT_EQ(r.body["status"], OnboardingWeek::kIncomplete);
  }
  now_ = c.start + 3 * kDay;
  EXPECT_TRUE(service_->TaskDone(Body(c, task)).body["counted"].get<bool>());
  now_ = c.start + 3 * kDay + 5;  // the same task again, the same day
  EXPECT_EQ(service_->TaskDone(Body(c, task)).body["status"], OnboardingWeek::kCompleted);
  EXPECT_EQ(service_->Status(Body(c)).body[OnboardingWeek::kTaskKeys[3]], OnboardingWeek::kCompleted);

  // An unknown key, a value that is not a string and a missing task are bad requests, unlike a
  // known task on the wrong day.
  for (const json& bad : {json{{"task", "onboarding.task.unknown"}}, json{{"task", 3}}, json::object()}) {
    EXPECT_EQ(service_->TaskDone(Body(c, bad)).status, 400) << bad.dump();
  }
}

TEST_P(OnboardingWeekServiceTest, RedeemsOnceInTheWindowAndCreditsTheChosenReward) {
  Child c = Registered("redeemer", "Coin Chest");
  DoAllTasks(c);
  const OnboardingWeek w{c.start};
  const int64_t before = Coins(c);
  EXPECT_EQ(RedeemAt(c, w.End()).status, 409);  // the week's last second is still the week
  EXPECT_EQ(RedeemAt(c, w.Deadline() + 1).status, 409);
  EXPECT_EQ(Coins(c), before);

  auto r = RedeemAt(c, w.Deadline());
  ASSERT_EQ(r.status, 200) << r.body.dump();
  EXPECT_EQ(r.body["coins"], 500);
  EXPECT_EQ(Coins(c), before + 500);

  // Same player, same second as the redemption that succeeded, so only that redemption can be the
  // reason for the refusal.
  auto again = RedeemAt(c, w.Deadline());
  EXPECT_EQ(again.status, 409);
  EXPECT_TRUE(again.body["error"].is_string());
  EXPECT_EQ(Coins(c), before + 500);
  now_ = w.Deadline() + kDay;  // a redeemed reward stays redeemed, never "missed"
  auto status = service_->Status(Body(c)).body;
  EXPECT_EQ(status["status"], "redeemed");
  EXPECT_TRUE(status["is_redeemed"].get<bool>());
}

TEST_P(OnboardingWeekServiceTest, TokariAndItemRewardsAreCredited) {
  Child star = Registered("starchild", "Gold Star");
  Child rocket = Registered("rocketchild", "Rocket Skin");
  for (const Child* c : {&star, &rocket}) {
    DoAllTasks(*c);
    ASSERT_EQ(RedeemAt(*c, c->start + 7 * kDay + kHour).status, 200);
  }
  // Each reward credits its own kind and nothing else: Gold Star gives 50 tokari and no item,
  // Rocket Skin gives the item and no tokari.
  EXPECT_EQ(store_->GetProgress(star.id).tokari, 50);
  EXPECT_TRUE(week_->OnboardingItems(star.id).empty());
  const std::vector<std::pair<std::string, std::string>> rocketItems = {{"skin", "Rocket Skin"}};
  EXPECT_EQ(week_->OnboardingItems(rocket.id), rocketItems);
  EXPECT_EQ(store_->GetProgress(rocket.id).tokari, 0);
  // Owned as if bought: the shop charges nothing for it.
  auto shop = database_->OpenShop();
  EXPECT_EQ(shop->Purchase(rocket.id, config_.games.front().id, "skin", "Rocket Skin", 15000, true, 0).outcome,
            server::ShopStore::Outcome::AlreadyOwned);
  // The counterpart to the check above: the same purchase by the child without the skin fails for
  // want of coins, so AlreadyOwned there comes from the reward.
  EXPECT_EQ(shop->Purchase(star.id, config_.games.front().id, "skin", "Rocket Skin", 15000, true, 0).outcome,
            server::ShopStore::Outcome::TooFewCoins);
}

TEST_P(OnboardingWeekServiceTest, RefusesWhatItCannotRedeem) {
  Child lazy = Registered("lazybones", "Coin Chest");
  DoAllTasks(lazy, /*skipDay=*/0);
  EXPECT_EQ(RedeemAt(lazy, lazy.start + 7 * kDay + kHour).status, 409);
  // An empty reward is accepted at sign-up, but then even a full week of tasks leaves nothing to
  // redeem, and the status has no reward member.
  Child none = Registered("nochoice", "");
  DoAllTasks(none);
  EXPECT_EQ(RedeemAt(none, none.start + 7 * kDay + kHour).status, 409);
  EXPECT_FALSE(service_->Status(Body(none)).body.contains("reward"));

  Child ready = Registered("platformer", "Coin Chest");
  DoAllTasks(ready);
  now_ = ready.start + 7 * kDay + kHour;
  // This player could redeem right now, so the 400 comes from the platform alone: an unlisted
  // name, a number and null.
  for (const json& platform : {json("windows"), json(1), json()}) {
    EXPECT_EQ(service_->Redeem(Body(ready, {{"platform", platform}})).status, 400) << platform.dump();
  }
  EXPECT_EQ(service_->Redeem({{"token", "not-a-token"}, {"platform", "ios"}}).status, 401);
  EXPECT_EQ(service_->Redeem(json::array()).status, 400);
  // A guest's token is genuine, so the refusal is 403 and not the 401 of an unknown token.
  Child guest = Guest();
  EXPECT_EQ(service_->Redeem(Body(guest, {{"platform", "ios"}})).status, 403);
  EXPECT_EQ(service_->Status(Body(guest)).status, 403);
}

TEST_P(OnboardingWeekServiceTest, ManyRedeemsAtOnceCreditOnce) {
  Child c = Registered("eager", "Coin Chest");
  DoAllTasks(c);
  now_ = c.start + 7 * kDay + kHour;
  const int64_t before = Coins(c);
  std::atomic<int> redeemed{0};
  std::vector<std::thread> threads;
  // Half of them through a store of its own, as another server process.
  auto otherStore = database_->OpenWeek();
  // This service shares the accounts and the clock but has its own week store, so paying once
  // cannot rest on a lock or memory inside one store object. The database has to decide it.
  OnboardingWeekService other(*accounts_, *otherStore, rewards_, config_, [this] { return now_.load(); });
  for (int i = 0; i < 8; ++i) {
    OnboardingWeekService* service = i % 2 == 0 ? service_.get() : &other;
    // The service pointer is captured by value because it changes with each turn of the loop. The
    // rest is captured by reference and lives until the joins.
    threads.emplace_back([&, service] {
      if (service->Redeem(Body(c, {{"platform", "ios"}})).status == 200) ++redeemed;
    });
  }
  // All threads must be joined before the count is read, and before the second service and its
  // store are destroyed.
  for (auto& t : threads) t.join();
  EXPECT_EQ(redeemed.load(), 1);
  EXPECT_EQ(Coins(c), before + 500);
}

TEST_P(OnboardingWeekServiceTest, ShowFlagChangesOnlyWhenTheServerFindsTheRewardOver) {
  Child c = Registered("flagger", "Coin Chest");
  DoAllTasks(c);
  // Reads the account anew each time, so the tests check the saved flag and not only the one in
  // the answer.
  auto shown = [&] { return store_->FindAccount(c.id)->showOnboardingReward; };
  for (int64_t at : {c.start + kDay, c.start + 7 * kDay + kHour}) {  // running, then ready
    now_ = at;
    EXPECT_TRUE(service_->UpdateShowFlag(Body(c)).body["show_onboarding_reward"].get<bool>());
    EXPECT_TRUE(shown());
  }
  ASSERT_EQ(RedeemAt(c, c.start + 7 * kDay + kHour).status, 200);
  EXPECT_FALSE(service_->UpdateShowFlag(Body(c)).body["show_onboarding_reward"].get<bool>());
  EXPECT_FALSE(shown());

  Child late = Registered("latecomer", "Coin Chest");
  now_ = late.start + 7 * kDay + kHour;  // a task left undone: missed
  service_->UpdateShowFlag(Body(late));
  EXPECT_FALSE(store_->FindAccount(late.id)->showOnboardingReward);
}

// Each TEST_P above runs once per store kind, with the kind's name in the test name.
// OnboardingWeekRules is a plain TEST and runs once.
INSTANTIATE_TEST_SUITE_P(BothStores, OnboardingWeekServiceTest,
                         ::testing::Values(testing_support::StoreKind::Sqlite, testing_support::StoreKind::Postgres),
                         [](const auto& info) { return testing_support::StoreKindName(info.param); });

}  // namespace
