// What the server keeps about people, and the work it does before refusing:
// keyed rate buckets, analytics without identities, taken names answered
// before a password is hashed.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "server/AccountService.h"
#include "server/AnalyticsService.h"
#include "server/Crypto.h"
#include "server/RateLimiter.h"
#include "server/SqliteStore.h"
#include "support/TestWorld.h"

namespace {

using server::FormBody;
using server::SqliteStore;

// Counts the registrations that reach the store, which come after the hash.
class CountingStore : public SqliteStore {
 public:
  using SqliteStore::SqliteStore;
  // Counts before passing the call on, so a registration that the store itself turns down is
  // counted too.
  server::RegisterOutcome Register(const std::string& id, const server::Registration& r) override {
    ++registrations;
    return SqliteStore::Register(id, r);
  }
  int registrations = 0;
};

// The services get this fixed clock, so rate windows and stored times do not depend on when the
// tests run.
int64_t Now() { return 1'800'000'000; }

// Each test gets its own directory and thus an empty database. Stores are opened by the tests
// themselves, because some need a subclass, older migrations, or a store closed before the file is
// read.
class AccountPrivacyTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::MakeTempDir("privacy"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path Db() const { return dir_ / "server.db"; }

  // Reads the first column of a query over a connection of its own, so it sees what is really in
  // the file and not what the store reports. SQL NULL becomes the text "NULL". Errors are not
  // reported: a failed query gives no rows, so callers compare with expected values or sizes.
  std::vector<std::string> Column(const char* sql) const {
    sqlite3* db = nullptr;
    sqlite3_open(Db().c_str(), &db);
    std::vector<std::string> values;
    sqlite3_exec(
        db, sql,
        [](void* out, int, char** v, char**) {
          static_cast<std::vector<std::string>*>(out)->push_back(v[0] ? v[0] : "NULL");
          return 0;
        },
        &values, nullptr);
    sqlite3_close(db);
    return values;
  }

  // Unwraps the parse result unchecked, so the text must be a well-formed form body.
  static FormBody Form(const std::string& text) { return *FormBody::Parse(text); }

  // Signs in a new guest and returns the complete Authorization value, "Bearer " included, as
  // Register expects it.
  static std::string AccessToken(server::AccountService& accounts) {
    auto reply = accounts.AnonymousSignIn(
        Form("countryCode=US&timeZoneName=UTC&timeZoneOffsetInSeconds=0&game_name=Sprintvale"), "198.51.100.7");
    EXPECT_EQ(reply.status, 200) << reply.body.dump();
    return "Bearer " + reply.body["data"]["accessToken"].get<std::string>();
  }

  // The values are pasted into the form as they are, so callers must percent-encode them first, as
  // in "fox%40example.com".
  static server::Reply Register(server::AccountService& accounts, const std::string& bearer, const std::string& user,
                                const std::string& email) {
    return accounts.Register(
        Form("email=" + email + "&username=" + user + "&name=Sam+Racer&password=long-enough&age=11"), bearer,
        "198.51.100.7");
  }

  std::filesystem::path dir_;
  server::ServerConfig config_;
};

TEST_F(AccountPrivacyTest, ATakenNameIsAnsweredBeforeThePasswordIsHashed) {
  CountingStore store(Db());
  server::AccountService accounts(store, config_, Now);
  ASSERT_EQ(Register(accounts, AccessToken(accounts), "MapleFox", "fox%40example.com").status, 200);
  ASSERT_EQ(store.registrations, 1);

  // A second guest, since the first one's account has been registered by now.
  const std::string other = AccessToken(accounts);
  // Differs from the taken name only in case, so this also shows that names are compared without
  // regard to case.
  auto name = Register(accounts, other, "maplefox", "new%40example.com");
  EXPECT_EQ(name.status, 409);
  EXPECT_EQ(name.body["data"], "username_taken");
  // Hashing comes before the store's Register, so an unchanged count shows that the request was
  // turned away earlier.
  EXPECT_EQ(store.registrations, 1) << "the refusal hashed no password";
  EXPECT_EQ(Register(accounts, other, "OtherFox", "FOX%40example.com").status, 200) << "siblings share an e-mail";
}

TEST_F(AccountPrivacyTest, RateBucketsNameNoAddressNoEmailAndNoUnkeyedHash) {
  {
    // The inner block closes the store before the table is read through a separate connection.
    SqliteStore store(Db());
    server::AccountService accounts(store, config_, Now);
    accounts.Login(Form("email=parent%40example.org&password=wrong-guess"), "198.51.100.7");
    accounts.ResetPassword(Form("email=parent%40example.org"), "198.51.100.7");
  }
  const auto buckets = Column("SELECT DISTINCT bucket FROM rate_events");
  ASSERT_GE(buckets.size(), 3u);
  // A plain hash of an address can be recomputed by anyone who guesses the address, so it would
  // still identify the person. The input here is the text a bucket would be built from.
  const std::string plainHash = server::Crypto::Hex(server::Crypto::Sha256("email:parent@example.org"));
  for (const auto& b : buckets) {
    EXPECT_EQ(b.find("198.51.100.7"), std::string::npos) << b;
    EXPECT_EQ(b.find("parent"), std::string::npos) << b;
    EXPECT_EQ(b.find(plainHash), std::string::npos) << b;
  }
  EXPECT_EQ(Column("SELECT COUNT(*) FROM server_secrets WHERE name = 'rate_limit_hmac'"), std::vector<std::string>{"1"})
      << "the key is kept with the other secrets, so every process of the server agrees on it";
}

TEST_F(AccountPrivacyTest, TheLimiterCountsWithinItsWindowAndForgetsOldAttempts) {
  SqliteStore store(Db());
  server::RateLimiter limiter(store, "secret");
  // The same kind and name give different buckets under different secrets, and the kind is part of
  // the bucket too.
  EXPECT_NE(limiter.Bucket("kind", "name"), server::RateLimiter(store, "other").Bucket("kind", "name"));
  EXPECT_NE(limiter.Bucket("kind", "name"), limiter.Bucket("other", "name"));
  const server::RateLimit twoPerMinute{2, 60};
  // Allows only asks; attempts are counted by Note. That is why two notes are needed before the
  // limit of two is reached.
  EXPECT_TRUE(limiter.Allows("k", "a", twoPerMinute, 1000));
  limiter.Note("k", "a", 1000);
  limiter.Note("k", "a", 1010);
  // Both notes are still inside the window, the older one at an age of 59 seconds.
  EXPECT_FALSE(limiter.Allows("k", "a", twoPerMinute, 1059));
  EXPECT_TRUE(limiter.Allows("k", "b", twoPerMinute, 1059)) << "names are counted apart";
  // At an age of exactly 60 seconds a note no longer counts, which leaves one against a limit of
  // two.
  EXPECT_TRUE(limiter.Allows("k", "a", twoPerMinute, 1060)) << "the note at 1000 has left the window";
  // At 2000 both notes are far older than the 60 seconds to be kept, so the table ends up empty.
  limiter.PruneNowAndThen(2000, 60);
  EXPECT_EQ(Column("SELECT COUNT(*) FROM rate_events"), std::vector<std::string>{"0"});
}

TEST_F(AccountPrivacyTest, AnalyticsDocumentsAreKeptWithoutIdentityInTheirShape) {
  SqliteStore store(Db());
  server::AnalyticsService analytics(store, config_, Now);
  const char* sent =
      R"({"user_id":"u-17","event":"app-initialised","properties":{"country_code":"AT","game_name":"Sprintvale","username":"maple_fox","email":"parent@example.org","os":"android"}})";
  ASSERT_EQ(analytics.AddEvent(sent).status, 200);
  ASSERT_EQ(analytics.AddEvent(R"({"event":"no-identity","properties":"plain"})").status, 200);
  // Identity values become empty strings while their keys, the order of keys and the other values
  // stay, so readers of the documents find the same shape. A missing user_id is not added, and
  // properties that are plain text pass through unchanged.
  EXPECT_EQ(
      store.ListAnalyticsEvents(),
      (std::vector<std::string>{
          R"({"user_id":"","event":"app-initialised","properties":{"country_code":"AT","game_name":"Sprintvale","username":"","email":"","os":"android"}})",
          R"({"event":"no-identity","properties":"plain"})"}));
}

TEST_F(AccountPrivacyTest, AnOlderDatabaseForgetsTheIdentitiesItKept) {
  const auto& all = SqliteStore::Migrations();
  {
    // Opening with only the first two migrations makes a database of the older layout, in which
    // events are stored as they come.
    SqliteStore old(Db(), std::vector<server::SqliteMigration>(all.begin(), all.begin() + 2));
    old.AddAnalyticsEvent(
        R"({"user_id":"u-17","event":"e","properties":{"username":"maple_fox","email":"parent@example.org","os":"ios"}})",
        Now(), 100);
    old.AddAnalyticsEvent(R"({"event":"f"})", Now(), 100);
    // A bucket named in the old way, by an unkeyed hash. It cannot be turned into a keyed one, so
    // the upgrade has to drop it.
    old.TakeRateSlot("signin/account/" + server::Crypto::Hex(server::Crypto::Sha256("email:parent@example.org")), Now(),
                     600, 10);
  }
  // Opening the same file with the full list runs the remaining migrations, which blank the stored
  // identities and empty the rate table.
  SqliteStore store(Db());
  EXPECT_EQ(
      store.ListAnalyticsEvents(),
      (std::vector<std::string>{R"({"user_id":"","event":"e","properties":{"username":"","email":"","os":"ios"}})",
                                R"({"event":"f"})"}));
  EXPECT_EQ(Column("SELECT COUNT(*) FROM rate_events"), std::vector<std::string>{"0"});
}

}  // namespace
