// The family page's rules apart from HTTP: who a sign-in link and a session
// let see what, how long a link works, and what a race report keeps.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "server/FamilyService.h"
#include "server/ProgressSummary.h"
#include "server/RaceStatsService.h"
#include "support/TestStores.h"

namespace {

using nlohmann::json;
using server::FamilyService;
using server::RaceRecord;
using server::RaceStatsService;

// A midnight, so the summary test can place races exactly on the edges of a UTC day.
constexpr int64_t kStart = 1767225600;  // 2026-01-01 00:00 UTC

// Runs each test once per kind of store, so both databases have to show the same behaviour. The
// service's clock is now_, in seconds, which tests move by hand.
class FamilyServiceTest : public ::testing::TestWithParam<testing_support::StoreKind> {
 protected:
  void SetUp() override {
    database_ = std::make_unique<testing_support::TestDatabase>(GetParam());
    // The skip returns from SetUp here, with dir_ still empty and the later pointers null. The
    // test body then does not run, but TearDown does.
    if (!database_->Available()) GTEST_SKIP() << testing_support::kNoTestPostgres;
    dir_ = testing_support::MakeTempDir("family");
    store_ = database_->Open();
    stats_ = database_->OpenRaceStats();
    outbox_ = std::make_unique<server::MailOutbox>(dir_ / "outbox");
    family_ = std::make_unique<FamilyService>(*store_, *stats_, config_, [this] { return now_; });
    // The service gets a plain pointer, so the outbox has to outlive it. TearDown resets the
    // service first, and outbox_ is also declared before family_.
    family_->SetOutbox(outbox_.get());
    family_->SetPublicUrl("http://127.0.0.1:1");
  }
  // The service goes before the stores it refers to, and the stores before their database. After a
  // skipped SetUp the resets do nothing, and the check on dir_ keeps remove_all from being called
  // with an empty path.
  void TearDown() override {
    family_.reset();
    stats_.reset();
    store_.reset();
    database_.reset();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  // Makes an account and registers it in one go, straight in the store and past the service's own
  // checks. The address is used as its own lookup key, so pass it in lower case. The function
  // returns void because ASSERT_EQ needs that, and a failure ends this helper but not the calling
  // test.
  void Child(const std::string& id, const std::string& email) {
    store_->CreateAnonymousAccount({id, "Glyph Dash", "", "", 0, kStart});
    server::Registration r;
    r.username = r.usernameKey = "user" + id;
    r.email = r.emailKey = email;
    r.name = "Kid " + id;
    r.age = 10;
    r.passwordHash = "hash";
    // Each child registers one second after the one before, which gives siblings a definite order.
    r.registeredAt = kStart + registered_++;
    ASSERT_EQ(store_->Register(id, r), server::RegisterOutcome::Registered);
  }
  // The code of the newest sign-in message in the outbox ("" when none).
  std::string LinkCode() {
    std::string newest, code;
    if (!std::filesystem::exists(dir_ / "outbox")) return "";
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "outbox")) {
      // A directory is listed in no particular order, so the newest message is the one whose file
      // name sorts last. This relies on the outbox naming its files in rising order.
      if (entry.path().filename().string() < newest) continue;
      newest = entry.path().filename().string();
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      const std::string mail = text.str();
      const auto at = mail.find("code=");
      // Takes the text between "code=" and the carriage return that ends the line: for
      // "code=abc\r" that is 3 characters from at + 5. Without a carriage return the length is
      // huge and substr stops at the end of the mail.
      code = at == std::string::npos ? "" : mail.substr(at + 5, mail.find('\r', at) - at - 5);
    }
    return code;
  }
  // Walks the whole path of a parent: ask for a link, read the code from the mail, trade it for a
  // token, look up the session. It uses EXPECT because ASSERT can't be used in a function that
  // returns a value; callers check the result themselves.
  std::optional<server::RaceStatsStore::Session> SignedIn(const std::string& email) {
    EXPECT_EQ(family_->RequestLink(email, "10.0.0.1"), FamilyService::LinkRequest::Answered);
    auto token = family_->SignIn(LinkCode());
    return token ? family_->SessionOf(*token) : std::nullopt;
  }
  // Leaves the key tallies empty; the tests that use it look at ids, order and count.
  static RaceRecord Race(const std::string& id, int64_t at, double wpm, double accuracy) {
    RaceRecord r;
    r.reportId = id;
    r.kind = "race";
    r.playedAt = at;
    r.wpm = wpm;
    r.accuracy = accuracy;
    return r;
  }

  // Declared first and so destroyed last, after the stores opened from it, even when TearDown is
  // not what releases them.
  std::unique_ptr<testing_support::TestDatabase> database_;
  std::filesystem::path dir_;  // the outbox
  server::ServerConfig config_;
  int64_t now_ = kStart;
  int64_t registered_ = 0;
  std::unique_ptr<server::Store> store_;
  std::unique_ptr<server::RaceStatsStore> stats_;
  std::unique_ptr<server::MailOutbox> outbox_;
  std::unique_ptr<FamilyService> family_;
};

TEST_P(FamilyServiceTest, AParentSeesItsOwnChildrenOnlyAndEveryAddressGetsTheSameAnswer) {
  Child("mia", "parent@example.com");
  Child("leo", "parent@example.com");
  Child("zoe", "other@example.com");
  // Asked for in mixed case while the children are stored in lower case, so the service has to
  // fold the address before it looks it up.
  auto session = SignedIn("Parent@Example.com");
  ASSERT_TRUE(session);
  std::vector<std::string> ids;
  for (const auto& c : family_->Children(*session)) ids.push_back(c.id);
  // The vectors are compared in order, so siblings must come in the order of registration.
  EXPECT_EQ(ids, (std::vector<std::string>{"mia", "leo"})) << "siblings share the address";
  EXPECT_TRUE(family_->Child(*session, "leo"));
  EXPECT_FALSE(family_->Child(*session, "zoe")) << "another family's child";
  EXPECT_FALSE(family_->Child(*session, "nobody"));
  EXPECT_FALSE(family_->Child(*session, ""));

  // No message for an unknown address, and the same answer.
  const auto before = std::distance(std::filesystem::directory_iterator(dir_ / "outbox"), {});
  EXPECT_EQ(family_->RequestLink("nobody@example.com", "10.0.0.1"), FamilyService::LinkRequest::Answered);
  // The reply alone can't show that nothing was sent, so the files in the outbox are counted as
  // well.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ / "outbox"), {}), before);
  // A malformed address may get its own answer, since that says nothing about who has an account.
  EXPECT_EQ(family_->RequestLink("not an address", "10.0.0.1"), FamilyService::LinkRequest::BadAddress);
}

TEST_P(FamilyServiceTest, ALinkWorksOnceForAQuarterOfAnHourAndASessionEnds) {
  Child("mia", "parent@example.com");
  ASSERT_EQ(family_->RequestLink("parent@example.com", "10.0.0.1"), FamilyService::LinkRequest::Answered);
  const std::string code = LinkCode();
  ASSERT_FALSE(code.empty());
  // The end is exclusive: at exactly kLinkSeconds the link is dead, while one second earlier, as
  // tried below, it still works.
  now_ += FamilyService::kLinkSeconds;
  EXPECT_FALSE(family_->SignIn(code)) << "expired at its end";

  family_->RequestLink("parent@example.com", "10.0.0.1");
  const std::string second = LinkCode();
  now_ += FamilyService::kLinkSeconds - 1;
  auto token = family_->SignIn(second);
  ASSERT_TRUE(token);
  EXPECT_FALSE(family_->SignIn(second)) << "once";
  // Nothing, an unknown word, a real token with one letter added and an overlong text. The real
  // token must still work afterwards, so failed lookups do not end a session.
  for (const std::string& forged : {std::string(""), std::string("forged"), *token + "x", std::string(500, 'a')}) {
    EXPECT_FALSE(family_->SessionOf(forged)) << forged;
  }
  EXPECT_TRUE(family_->SessionOf(*token));
  // The session started at the sign-in and the clock has not moved since, so this lands exactly on
  // its end, which no longer counts.
  now_ += FamilyService::kSessionSeconds;
  EXPECT_FALSE(family_->SessionOf(*token)) << "a session ends";

  family_->RequestLink("parent@example.com", "10.0.0.1");
  auto third = family_->SignIn(LinkCode());
  ASSERT_TRUE(third);
  // The clock stands still between sign-in and sign-out, so the session can't have ended by age.
  family_->SignOut(*third);
  EXPECT_FALSE(family_->SessionOf(*third));
}

TEST_P(FamilyServiceTest, LinkRequestsAreRateLimitedPerAddress) {
  // Two requests per 3600 seconds. The service was already built in SetUp, so this relies on it
  // reading the limit from config_ and not from an early copy.
  config_.resetPerAccount = {2, 3600};
  Child("mia", "parent@example.com");
  EXPECT_EQ(family_->RequestLink("parent@example.com", "10.0.0.1"), FamilyService::LinkRequest::Answered);
  EXPECT_EQ(family_->RequestLink("parent@example.com", "10.0.0.2"), FamilyService::LinkRequest::Answered);
  // A third client address and other letter case don't help: the count belongs to the folded mail
  // address.
  EXPECT_EQ(family_->RequestLink("PARENT@example.com", "10.0.0.3"), FamilyService::LinkRequest::TooMany);
  now_ += 3600;
  EXPECT_EQ(family_->RequestLink("parent@example.com", "10.0.0.1"), FamilyService::LinkRequest::Answered);
}

TEST_P(FamilyServiceTest, RacesAreKeptOncePerReportBoundedAndGoWithTheAccount) {
  Child("mia", "parent@example.com");
  Child("leo", "parent@example.com");
  EXPECT_TRUE(stats_->Add("mia", Race("r1", kStart + 10, 20, 0.9), kStart, 3));
  // The same id with other figures is refused by Add, so a report sent again can't overwrite the
  // first one.
  EXPECT_FALSE(stats_->Add("mia", Race("r1", kStart + 10, 99, 0.1), kStart, 3)) << "a repeat changes nothing";
  EXPECT_TRUE(stats_->Add("leo", Race("r1", kStart + 10, 30, 1), kStart, 3)) << "ids are per player";
  // The last argument of Add is the number of races to keep. With r1 there are five, played 10 to
  // 50 seconds after kStart, so r1 and r2 drop out and r3 to r5 stay.
  for (int i = 2; i <= 5; ++i)
    stats_->Add("mia", Race("r" + std::to_string(i), kStart + 10 * i, 20 + i, 0.9), kStart, 3);
  auto kept = stats_->Races("mia", 100);
  ASSERT_EQ(kept.size(), 3u) << "the newest three stay";
  EXPECT_EQ(kept.front().reportId, "r3");
  EXPECT_EQ(kept.back().reportId, "r5") << "oldest first";

  // Deleted through one store and read through the other, so the races have to go with the account
  // in the database they share.
  ASSERT_TRUE(store_->DeleteAccount("mia"));
  EXPECT_TRUE(stats_->Races("mia", 100).empty());
  EXPECT_EQ(stats_->Races("leo", 100).size(), 1u);
  EXPECT_FALSE(stats_->Add("mia", Race("r9", kStart, 20, 0.9), kStart, 3)) << "nothing kept for a deleted player";
}

TEST_P(FamilyServiceTest, AChildsPageHoldsItsClosedCompetitionPlacesNewestFirst) {
  Child("mia", "parent@example.com");
  Child("leo", "parent@example.com");
  // The rows are written directly, and the INSERTs name no columns, so the values must follow the
  // tables' column order. Mia is third with a score of 40 in w1 and first with 90 in w2; a change
  // to these tables has to be followed here.
  ASSERT_TRUE(database_->Exec(
      "INSERT INTO competitions VALUES ('w1', 100, 200, 1), ('w2', 200, 300, 1);"
      "INSERT INTO competition_results VALUES ('w1', 'mia', 3, 40, 5, 0), ('w2', 'mia', 1, 90, 50, 1),"
      " ('w2', 'leo', 2, 80, 20, 0);"));
  auto session = SignedIn("parent@example.com");
  ASSERT_TRUE(session);
  auto mia = family_->Child(*session, "mia");
  ASSERT_TRUE(mia);
  // Two places and not three: Leo's row in w2 must not show up on Mia's page.
  ASSERT_EQ(mia->places.size(), 2u);
  EXPECT_EQ(mia->places[0].position, 1);
  EXPECT_EQ(mia->places[0].weekStart, 200);
  EXPECT_EQ(mia->places[1].position, 3);
  EXPECT_EQ(mia->places[1].score, 40);
}

// The last argument puts the store's name into the test's name, so a failure shows which database
// it came from.
INSTANTIATE_TEST_SUITE_P(BothStores, FamilyServiceTest,
                         ::testing::Values(testing_support::StoreKind::Sqlite, testing_support::StoreKind::Postgres),
                         [](const auto& info) { return testing_support::StoreKindName(info.param); });

TEST(ProgressSummaryTest, CountsDaysAveragesAndNamesTheWeakestKeys) {
  auto race = [](int64_t at, double wpm, double accuracy, std::map<std::string, server::KeyTally> keys) {
    RaceRecord r;
    r.playedAt = at;
    r.wpm = wpm;
    r.accuracy = accuracy;
    r.keys = std::move(keys);
    return r;
  };
  const int64_t now = kStart + 13 * 86400 + 3600;  // the 14th day, 01:00
  // The first race lies one second before the chart. It is missing from the days but counts in the
  // totals: speed (10 + 20 + 30 + 40) / 4 = 25, accuracy (0.5 + 0.8 + 0.9 + 1.0) / 4 = 80 percent.
  // The next two are the first and the last second of day one, hence its 2 races.
  auto s = server::ProgressSummary::Of(
      {race(kStart - 1, 10, 0.5, {}),  // the day before the chart
       race(kStart, 20, 0.8, {{"q", {1, 2, 900}}, {"e", {9, 1, 1000}}}),
       race(kStart + 86399, 30, 0.9, {{"q", {0, 1, 300}}, {"x", {0, 2, 100}}, {" ", {0, 5, 10}}}),
       race(now, 40, 1.0, {{"e", {10, 0, 500}}})},
      now);
  ASSERT_EQ(s.days.size(), 14u);
  EXPECT_EQ(s.days.front().start, kStart);
  EXPECT_EQ(s.days.front().races, 2);
  EXPECT_EQ(s.days.back().races, 1);
  EXPECT_EQ(s.races, 4);
  EXPECT_DOUBLE_EQ(s.averageWpm, 25);
  EXPECT_DOUBLE_EQ(s.bestWpm, 40);
  EXPECT_DOUBLE_EQ(s.averageAccuracyPercent, 80);
  ASSERT_EQ(s.points.size(), 4u);
  EXPECT_DOUBLE_EQ(s.points[1].accuracyPercent, 80);
  // "q": 3 of 4 missed; "e": 1 of 20; "x" was typed twice only; the space is no key to practise.
  ASSERT_EQ(s.weakKeys.size(), 2u);
  EXPECT_EQ(s.weakKeys[0].key, "q");
  EXPECT_EQ(s.weakKeys[0].misses, 3);
  EXPECT_EQ(s.weakKeys[0].tries, 4);
  EXPECT_EQ(s.weakKeys[0].averageMs, 300);
  EXPECT_EQ(s.weakKeys[1].key, "e");
}

TEST(RaceStatsParseTest, EveryFieldIsCheckedAndKeysAreSummed) {
  const int64_t now = kStart;
  const json good = {{"report_id", "race-1"},
                     {"kind", "boss"},
                     {"played_at", now - 60},
                     {"wpm", 31.5},
                     {"accuracy", 0.75},
                     {"keys",
                      {{{"c", "a"}, {"ok", true}, {"ms", 180}},
                       {{"c", "a"}, {"ok", false}, {"ms", 420}},
                       {{"c", "é"}, {"ok", true}, {"ms", 0}}}}};
  auto parsed = RaceStatsService::Parse(good, now);
  ASSERT_TRUE(std::holds_alternative<RaceRecord>(parsed)) << std::get<std::string>(parsed);
  const RaceRecord& r = std::get<RaceRecord>(parsed);
  EXPECT_EQ(r.kind, "boss");
  // The two entries for "a" are summed into one tally: 1 hit, 1 miss, 180 + 420 = 600 ms. A key
  // time of 0 is accepted.
  EXPECT_EQ(r.keys.at("a"), (server::KeyTally{1, 1, 600}));
  EXPECT_EQ(r.keys.at("é"), (server::KeyTally{1, 0, 0}));

  json tooMany = good;
  tooMany["keys"] = json::array();
  // The <= makes it one entry more than kMaxKeys, each valid by itself, so the number alone is
  // what gets refused.
  for (size_t i = 0; i <= RaceStatsService::kMaxKeys; ++i)
    tooMany["keys"].push_back({{"c", "a"}, {"ok", true}, {"ms", 1}});
  const std::vector<std::pair<std::string, json>> wrong = {
      {"report_id", nullptr},
      {"report_id", ""},
      {"report_id", std::string(101, 'a')},
      {"report_id", "a b"},
      {"report_id", 7},
      {"kind", "warmup"},
      {"kind", nullptr},
      {"played_at", now + 3601},
      {"played_at", 1000},
      {"played_at", "1767225600"},
      {"played_at", 1.5e300},
      {"played_at", -1},
      {"wpm", -1},
      {"wpm", 401},
      {"wpm", "fast"},
      {"accuracy", 1.01},
      {"accuracy", -0.1},
      {"accuracy", true},
      {"keys", "abc"},
      {"keys", json::object()},
      {"keys", json::array({1})},
      {"keys", json::array({{{"c", "ab"}, {"ok", true}, {"ms", 1}}})},
      {"keys", json::array({{{"c", ""}, {"ok", true}, {"ms", 1}}})},
      {"keys", json::array({{{"c", "\n"}, {"ok", true}, {"ms", 1}}})},
      {"keys", json::array({{{"c", "\xff"}, {"ok", true}, {"ms", 1}}})},
      {"keys", json::array({{{"c", "a"}, {"ok", 1}, {"ms", 1}}})},
      {"keys", json::array({{{"c", "a"}, {"ok", true}, {"ms", -1}}})},
      {"keys", json::array({{{"c", "a"}, {"ok", true}, {"ms", 600001}}})},
      {"keys", json::array({{{"c", "a"}, {"ok", true}}})},
      {"keys", tooMany["keys"]}};
  // Each pair is tried twice on a copy of the good report, first with the wrong value and then
  // with the field removed. As all six fields are in the list, this also shows that none may be
  // missing. 1.5e300 is a number no int64_t can hold, and "\xff" is not valid UTF-8.
  for (const auto& [field, value] : wrong) {
    json body = good;
    body[field] = value;
    EXPECT_TRUE(std::holds_alternative<std::string>(RaceStatsService::Parse(body, now)))
        << field << " " << value.dump().substr(0, 80);
    body.erase(field);
    EXPECT_TRUE(std::holds_alternative<std::string>(RaceStatsService::Parse(body, now))) << "without " << field;
  }
  EXPECT_TRUE(std::holds_alternative<std::string>(RaceStatsService::Parse(json::array(), now)));
}

}  // namespace
