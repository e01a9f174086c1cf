/*
 * Runs SqliteStore against a real database file in a fresh directory for each test. The tests open
 * the store themselves, because several close it, open it again or hand it a migration list of
 * their own, and then look at the result both through the store's methods and through a separate
 * raw connection. Times are plain numbers passed in as arguments, so expiry and rate windows are
 * tested at their exact edges without waiting. Most cases pair an account that changes with one
 * that must stay as it was.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include "server/SqliteStore.h"
#include "support/TestWorld.h"

namespace {

using server::SqliteMigration;
using server::SqliteStore;
using server::StoreError;
using Outcome = server::RefreshRotation::Outcome;

class SqliteStoreTest : public ::testing::Test {
 protected:
  // The directory is new for each test, so no test sees the rows or schema version of another.
  void SetUp() override { dir_ = testing_support::MakeTempDir("store"); }
  // Stores are locals of the test bodies, so they are closed before their files are removed here.
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path Db() const { return dir_ / "server.db"; }

  // Reads one value with a connection of its own, as another process would.
  std::string Query(const char* sql) const {
    // Holds the first column of the last row. An SQL NULL becomes the text "NULL", while a
    // statement that yields no row leaves the string empty.
    sqlite3* db = nullptr;
    sqlite3_open(Db().c_str(), &db);
    std::string value;
    sqlite3_exec(
        db, sql,
        [](void* out, int, char** values, char**) {
          *static_cast<std::string*>(out) = values[0] ? values[0] : "NULL";
          // Anything but zero would make sqlite3_exec stop after this row.
          return 0;
        },
        &value, nullptr);
    sqlite3_close(db);
    return value;
  }

  static server::NewAnonymousAccount Anonymous(const std::string& id) {
    server::NewAnonymousAccount a;
    a.id = id;
    a.createdAt = 1000;
    return a;
  }

  std::filesystem::path dir_;
};

TEST_F(SqliteStoreTest, AFreshDatabaseIsMigratedPrivateAndInWalMode) {
  {
    // The inner scope closes this store before the file is examined, so the later checks see what
    // was left on disk.
    SqliteStore store(Db());
    EXPECT_EQ(store.SchemaVersion(), static_cast<int>(SqliteStore::Migrations().size()));
    store.CreateAnonymousAccount(Anonymous("a1"));
    EXPECT_EQ(store.LoadOrCreateSecret("key", "first"), "first");
  }
  struct stat st {};
  ASSERT_EQ(stat(Db().c_str(), &st), 0);
  // The mask drops the file type bits that stat also puts into st_mode.
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the file holds the signing secret and password hashes";
  EXPECT_EQ(Query("PRAGMA journal_mode"), "wal");

  // Opening the existing file must neither migrate it again nor lose rows. The offered secret
  // "second" is ignored because one is already kept under "key".
  SqliteStore reopened(Db());
  EXPECT_EQ(reopened.SchemaVersion(), static_cast<int>(SqliteStore::Migrations().size()));
  EXPECT_TRUE(reopened.FindAccount("a1"));
  EXPECT_EQ(reopened.LoadOrCreateSecret("key", "second"), "first") << "the secret is made once";
}

TEST_F(SqliteStoreTest, MigrationsRunOnceInOrderAndAFailureChangesNothing) {
  // The INSERT makes a second run visible: it would leave two rows, if the CREATE TABLE did not
  // already fail on the existing table.
  const std::vector<SqliteMigration> v1 = {{1, "CREATE TABLE a (x INTEGER); INSERT INTO a VALUES (1);"}};
  { SqliteStore store(Db(), v1); }
  { SqliteStore store(Db(), v1); }
  EXPECT_EQ(Query("SELECT COUNT(*) FROM a"), "1") << "an applied migration is not run again";

  auto broken = v1;
  // Step 2 is valid and step 3 fails. Version 1 and no table b afterwards show that pending steps
  // are undone together, not just the one that failed.
  broken.push_back({2, "CREATE TABLE b (x INTEGER);"});
  broken.push_back({3, "INSERT INTO missing VALUES (1);"});
  EXPECT_THROW(SqliteStore(Db(), broken), StoreError);
  EXPECT_EQ(Query("SELECT version FROM schema_version"), "1");
  EXPECT_EQ(Query("SELECT COUNT(*) FROM sqlite_master WHERE name = 'b'"), "0");

  auto fixed = v1;
  // Creating b works here because the failed attempt left no b behind.
  fixed.push_back({2, "CREATE TABLE b (x INTEGER);"});
  EXPECT_EQ(SqliteStore(Db(), fixed).SchemaVersion(), 2);
  // The file is at version 2 now while v1 ends at 1, so the constructor throws.
  EXPECT_THROW(SqliteStore(Db(), v1), StoreError) << "a database of a newer server is left alone";
}

TEST_F(SqliteStoreTest, DeletingAnAccountDeletesWhatBelongsToIt) {
  SqliteStore store(Db());
  // Both accounts get the same kinds of rows, so whatever is missing from "kept" later was deleted
  // too broadly.
  for (const char* id : {"gone", "kept"}) {
    store.CreateAnonymousAccount(Anonymous(id));
    store.AddProgress(id, {10, 20, 30});
    store.AddRefreshToken(id, std::string("token-of-") + id, 1000);
    server::Registration r;
    r.username = r.usernameKey = std::string("user") + id;
    r.email = r.emailKey = std::string(id) + "@example.com";
    r.passwordHash = "hash";
    ASSERT_EQ(store.Register(id, r), server::RegisterOutcome::Registered);
    store.RecordPasswordReset({id, r.email, "code", std::string("code-of-") + id, 1000, 2000});
  }
  EXPECT_TRUE(store.DeleteAccount("gone"));
  EXPECT_FALSE(store.DeleteAccount("gone"));

  EXPECT_FALSE(store.FindAccount("gone"));
  EXPECT_FALSE(store.FindAccountByUsernameKey("usergone"));
  EXPECT_EQ(store.GetProgress("gone"), server::Progress{});
  // Time 1001 is just after the token was added, so Unknown comes from the deletion and not from
  // age.
  EXPECT_EQ(store.RotateRefreshToken("token-of-gone", "new", 1001, {}).outcome, Outcome::Unknown);
  EXPECT_EQ(Query("SELECT COUNT(*) FROM password_resets WHERE account_id = 'gone'"), "0");
  ASSERT_EQ(store.ListOutbox().size(), 1u);
  EXPECT_EQ(store.ListOutbox()[0].accountId, "kept");

  EXPECT_EQ(store.GetProgress("kept"), (server::Progress{10, 20, 30}));
  EXPECT_EQ(store.RotateRefreshToken("token-of-kept", "new", 1001, {}).accountId, "kept");
}

TEST_F(SqliteStoreTest, RefreshTokensOlderThanTheirLifetimeAreRefused) {
  SqliteStore store(Db());
  store.CreateAnonymousAccount(Anonymous("a1"));
  store.AddRefreshToken("a1", "old", 1000);
  // The token dates from 1000, one below the bound of 1001. The next call drops that bound, so its
  // Unknown shows that the refusal itself removed the token.
  EXPECT_EQ(store.RotateRefreshToken("old", "new", 5000, {/*notBefore=*/1001}).outcome, Outcome::Expired);
  EXPECT_EQ(store.RotateRefreshToken("old", "new", 5000, {}).outcome, Outcome::Unknown)
      << "a refused old token is gone for good";
}

TEST_F(SqliteStoreTest, ARateSlotIsFreeAgainOnceTheWindowHasPassed) {
  SqliteStore store(Db());
  EXPECT_TRUE(store.TakeRateSlot("b", 100, 60, 2));
  EXPECT_TRUE(store.TakeRateSlot("b", 130, 60, 2));
  // The window of 60 reaches back to 99, so the attempts at 100 and 130 fill both slots. This
  // refused attempt must not be recorded: with 130 and 159 counted, the one at 160 would fail too.
  EXPECT_FALSE(store.TakeRateSlot("b", 159, 60, 2));
  EXPECT_TRUE(store.TakeRateSlot("other", 159, 60, 2)) << "buckets are counted apart";
  EXPECT_TRUE(store.TakeRateSlot("b", 160, 60, 2)) << "the attempt at 100 has left the window";
  EXPECT_FALSE(store.TakeRateSlot("b", 161, 60, 2));
}

}  // namespace

namespace {

TEST_F(SqliteStoreTest, AResetCodeWorksOnceAndOnlyBeforeItExpires) {
  SqliteStore store(Db());
  for (const char* id : {"a", "b"}) {
    store.CreateAnonymousAccount(Anonymous(id));
    server::Registration r;
    r.username = r.usernameKey = std::string("user") + id;
    r.email = "parent@example.com";
    r.emailKey = "parent@example.com";  // siblings share the address
    r.passwordHash = "old";
    ASSERT_EQ(store.Register(id, r), server::RegisterOutcome::Registered);
    store.AddRefreshToken(id, std::string("token-of-") + id, 1000);
  }
  EXPECT_EQ(store.FindRegisteredAccountsByEmailKey("parent@example.com").size(), 2u);
  store.RecordPasswordReset({"a", "parent@example.com", "code", "hash-1", 1000, 2800});
  store.RecordPasswordReset({"a", "parent@example.com", "code", "hash-2", 1000, 2800});

  // The end time is exclusive: 2800 is refused and 2799 accepted. The refusal here does not use
  // the code up, as the success below shows.
  EXPECT_FALSE(store.CompletePasswordReset("hash-1", 2800, "new")) << "expired at its end";
  EXPECT_FALSE(store.CompletePasswordReset("nope", 1500, "new"));
  EXPECT_EQ(store.CompletePasswordReset("hash-1", 2799, "new"), "a");
  EXPECT_EQ(store.FindAccount("a")->passwordHash, "new");
  // Time 1600 lies well before the expiry at 2800, so these two refusals come from the codes being
  // spent.
  EXPECT_FALSE(store.CompletePasswordReset("hash-1", 1600, "again")) << "once";
  EXPECT_FALSE(store.CompletePasswordReset("hash-2", 1600, "again")) << "the account's other codes went too";
  EXPECT_EQ(store.FindAccount("b")->passwordHash, "old") << "the sibling keeps its password";

  store.RevokeAllRefreshTokens("a");
  EXPECT_NE(store.RotateRefreshToken("token-of-a", "next-a", 1700, {}).outcome, Outcome::Rotated);
  // The revocation goes by account, so the sibling's token still rotates although both share one
  // email address.
  const auto sibling = store.RotateRefreshToken("token-of-b", "next-b", 1700, {});
  EXPECT_EQ(sibling.outcome, Outcome::Rotated);
  EXPECT_EQ(sibling.accountId, "b");
  EXPECT_EQ(Query("SELECT body FROM outbox LIMIT 1").find("code"), std::string::npos) << "no code kept";
}

}  // namespace
