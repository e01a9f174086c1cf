// What every store does alike, run against SQLite and against PostgreSQL.
#include <gtest/gtest.h>

#include "support/TestStores.h"

namespace {

using server::RegisterOutcome;
using server::Store;
using testing_support::StoreKind;
using Outcome = server::RefreshRotation::Outcome;

// Each test runs once per store kind on a database of its own and goes through the Store interface
// alone, so an expectation added here binds both implementations.
class StoreContractTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    database_ = std::make_unique<testing_support::TestDatabase>(GetParam());
    // Skipping leaves SetUp at once with store_ still null. GoogleTest then does not run the test
    // body, so store() is not called on a null pointer.
    if (!database_->Available()) GTEST_SKIP() << testing_support::kNoTestPostgres;
    store_ = database_->Open();
  }

  Store& store() { return *store_; }

  static server::NewAnonymousAccount Anonymous(const std::string& id) {
    server::NewAnonymousAccount a;
    a.id = id;
    a.gameName = "Word Woods";
    // The store hands this value back as the account's country, which the first test checks.
    a.timeZoneId = "Europe/Vienna";
    // Not a whole number, so each store has to accept a fractional offset.
    a.timeZoneOffsetMs = 3600000.5;
    a.createdAt = 1000;
    return a;
  }

  // Leaves gameName empty on purpose: the registration test relies on this to see that the name
  // given at sign-in survives.
  static server::Registration Registration(const std::string& name, const std::string& parent) {
    server::Registration r;
    r.username = name;
    r.usernameKey = name;
    r.email = r.emailKey = parent;
    r.name = "Sam";
    r.age = 9;
    r.passwordHash = "hash";
    r.registeredAt = 2000;
    return r;
  }

  // Declared before store_ so that it is destroyed after it: the store closes its connection
  // before its database goes away.
  std::unique_ptr<testing_support::TestDatabase> database_;
  std::unique_ptr<Store> store_;
};

TEST_P(StoreContractTest, AccountsAreKeptMigratedAndTheSecretIsMadeOnce) {
  EXPECT_EQ(store().SchemaVersion(), database_->NewestSchema());
  store().CreateAnonymousAccount(Anonymous("a1"));
  // The explicit length is needed because the text starts with a zero byte and would otherwise end
  // there. The byte 0xff is not valid in UTF-8, so a store that treated secrets as text would fail
  // or change it.
  const std::string secret("\x00\x01\xff key", 7);
  EXPECT_EQ(store().LoadOrCreateSecret("key", secret), secret) << "bytes, not text";

  // The first store stays open meanwhile, so what it wrote must already be visible to others.
  auto second = database_->Open();  // another process on the same database
  EXPECT_EQ(second->SchemaVersion(), database_->NewestSchema());
  EXPECT_EQ(second->LoadOrCreateSecret("key", "other"), secret) << "every process signs alike";
  auto account = second->FindAccount("a1");
  ASSERT_TRUE(account);
  EXPECT_FALSE(account->registered);
  EXPECT_EQ(account->country, "Europe/Vienna");
  EXPECT_EQ(account->gameName, "Word Woods");
  EXPECT_TRUE(account->showOnboardingReward);
  EXPECT_FALSE(second->FindAccount("a2"));
}

TEST_P(StoreContractTest, RegistrationTurnsAnAnonymousAccountIntoANamedOne) {
  store().CreateAnonymousAccount(Anonymous("a"));
  store().CreateAnonymousAccount(Anonymous("b"));
  EXPECT_EQ(store().Register("ghost", Registration("sam", "p@x")), RegisterOutcome::NoSuchAccount);
  EXPECT_EQ(store().Register("a", Registration("sam", "p@x")), RegisterOutcome::Registered);
  // The name "other" is free, so this refusal can come only from the account being registered
  // already.
  EXPECT_EQ(store().Register("a", Registration("other", "p@x")), RegisterOutcome::AlreadyRegistered);
  // A refused name leaves the account anonymous, which is why b can still register as "kim" on the
  // next line.
  EXPECT_EQ(store().Register("b", Registration("sam", "p@x")), RegisterOutcome::UsernameTaken);
  EXPECT_EQ(store().Register("b", Registration("kim", "p@x")), RegisterOutcome::Registered);

  auto a = store().FindAccountByUsernameKey("sam");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->id, "a");
  EXPECT_TRUE(a->registered);
  EXPECT_EQ(a->age, 9);
  EXPECT_EQ(a->gameName, "Word Woods") << "an empty game name keeps the one of the sign-in";
  // Both siblings carry the same registeredAt of 2000, so that time alone does not settle which
  // one is found.
  EXPECT_EQ(store().FindAccountByEmailKey("p@x")->id, "a") << "the first registered sibling";
  EXPECT_EQ(store().FindRegisteredAccountsByEmailKey("p@x").size(), 2u);

  EXPECT_TRUE(store().SetHobbies("a", "chess,music"));
  EXPECT_TRUE(store().SetFavouriteGame("a", "Star Speller"));
  // The setters report whether the account exists; an unknown id is answered with false, not an
  // exception.
  EXPECT_FALSE(store().SetHobbies("ghost", "x"));
  EXPECT_EQ(store().FindAccount("a")->hobbies, "chess,music");
  EXPECT_EQ(store().FindAccount("a")->favouriteGame, "Star Speller");
}

TEST_P(StoreContractTest, DeletingAnAccountDeletesWhatBelongsToIt) {
  for (const auto& [id, name] : {std::pair{"gone", "sam"}, std::pair{"kept", "kim"}}) {
    // Made a std::string because id is a plain character pointer here, and adding that to a
    // literal would not compile.
    const std::string account = id;
    store().CreateAnonymousAccount(Anonymous(account));
    store().AddProgress(account, {10, 20, 30});
    store().AddRefreshToken(account, "token-of-" + account, 1000);
    ASSERT_EQ(store().Register(account, Registration(name, account + "@example.com")), RegisterOutcome::Registered);
    store().RecordPasswordReset({account, account + "@example.com", "code", "code-of-" + account, 1000, 2000});
    // Gives a document such as {"user_id": "gone"}. The cap of 100 is far above the four documents
    // stored, so any that vanish were removed by the deletion.
    store().AddAnalyticsEvent(R"({"user_id": ")" + account + R"("})", 1000, 100);
  }
  store().AddAnalyticsEvent(R"({"note": "samantha"})", 1000, 100);
  // The deleted account has the username "sam", so this document must go as well: documents are
  // matched by username and not just by id. "samantha" merely contains it and stays.
  store().AddAnalyticsEvent(R"({"name": "sam"})", 1000, 100);
  EXPECT_TRUE(store().DeleteAccount("gone"));
  EXPECT_FALSE(store().DeleteAccount("gone"));

  EXPECT_FALSE(store().FindAccount("gone"));
  EXPECT_FALSE(store().FindAccountByUsernameKey("sam"));
  EXPECT_EQ(store().GetProgress("gone"), server::Progress{});
  EXPECT_EQ(store().RotateRefreshToken("token-of-gone", "new", 1001, {}).outcome, Outcome::Unknown);
  // The code would be valid until 2000, so at 1500 only the deletion can explain the refusal.
  EXPECT_FALSE(store().CompletePasswordReset("code-of-gone", 1500, "x"));
  ASSERT_EQ(store().ListOutbox().size(), 1u);
  EXPECT_EQ(store().ListOutbox()[0].accountId, "kept");
  EXPECT_EQ(store().ListAnalyticsEvents(),
            (std::vector<std::string>{R"({"user_id": "kept"})", R"({"note": "samantha"})"}))
      << "a document naming the account goes; a longer name that holds its name stays";

  EXPECT_EQ(store().GetProgress("kept"), (server::Progress{10, 20, 30}));
  EXPECT_EQ(store().RotateRefreshToken("token-of-kept", "new", 1001, {}).accountId, "kept");
}

// A token that is rotated is remembered, so that a later use can be told from an unknown token. A
// client that lost the answer may try again shortly after, but a late reuse ends the whole chain.
TEST_P(StoreContractTest, RefreshTokensFollowTheirChainsRules) {
  store().CreateAnonymousAccount(Anonymous("a1"));
  store().AddRefreshToken("a1", "old", 1000);
  EXPECT_EQ(store().RotateRefreshToken("old", "new", 5000, {/*notBefore=*/1001}).outcome, Outcome::Expired);
  EXPECT_EQ(store().RotateRefreshToken("old", "new", 5000, {}).outcome, Outcome::Unknown)
      << "a refused old token is gone for good";

  store().AddRefreshToken("a1", "t0", 1000);
  EXPECT_EQ(store().RotateRefreshToken("t0", "t1", 1010, {}).outcome, Outcome::Rotated);
  // This comes 20 after the rotation at 1010 and yields a second valid successor, t1b, beside t1.
  EXPECT_EQ(store().RotateRefreshToken("t0", "t1b", 1030, {}).outcome, Outcome::Rotated) << "within the grace";
  // Now 190 have passed, beyond the grace. Both successors are revoked along with t0, which the
  // loop below checks.
  EXPECT_EQ(store().RotateRefreshToken("t0", "t1c", 1200, {}).outcome, Outcome::Reused);
  for (const char* revoked : {"t1", "t1b"}) {
    EXPECT_EQ(store().RotateRefreshToken(revoked, "x", 1201, {}).outcome, Outcome::Unknown) << revoked;
  }
  // A fresh chain that was never rotated, so its Unknown comes from the revocation alone.
  store().AddRefreshToken("a1", "s0", 1000);
  store().RevokeAllRefreshTokens("a1");
  EXPECT_EQ(store().RotateRefreshToken("s0", "s1", 1001, {}).outcome, Outcome::Unknown);
}

TEST_P(StoreContractTest, ARateSlotIsFreeAgainOnceTheWindowHasPassed) {
  EXPECT_TRUE(store().TakeRateSlot("b", 100, 60, 2));
  EXPECT_TRUE(store().TakeRateSlot("b", 130, 60, 2));
  // Attempts count while they are later than the time minus the window: 159 - 60 = 99 keeps 100
  // and 130, whereas 160 - 60 = 100 keeps just 130. Refused attempts leave no trace, or 159 would
  // block 160.
  EXPECT_FALSE(store().TakeRateSlot("b", 159, 60, 2));
  EXPECT_TRUE(store().TakeRateSlot("other", 159, 60, 2)) << "buckets are counted apart";
  EXPECT_TRUE(store().TakeRateSlot("b", 160, 60, 2)) << "the attempt at 100 has left the window";
  EXPECT_FALSE(store().TakeRateSlot("b", 161, 60, 2));

  store().AddRateEvent("f", 10);
  store().AddRateEvent("f", 20);
  // Counts events strictly later than the given time, so the one at 10 itself is left out.
  EXPECT_EQ(store().CountRateEvents("f", 10), 1);
  // Pruning is strict in the other direction: the event at 20 stays and the one at 10 goes.
  store().PruneRateEvents(20);
  EXPECT_EQ(store().CountRateEvents("f", 0), 1);
}

TEST_P(StoreContractTest, AResetCodeWorksOnceAndOnlyBeforeItExpires) {
  for (const char* id : {"a", "b"}) {
    store().CreateAnonymousAccount(Anonymous(id));
    ASSERT_EQ(store().Register(id, Registration(std::string("user") + id, "parent@example.com")),
              RegisterOutcome::Registered);
  }
  store().RecordPasswordReset({"a", "parent@example.com", "code", "hash-1", 1000, 2800});
  // A second code does not replace the first: hash-1 is still accepted below, and using it then
  // voids hash-2.
  store().RecordPasswordReset({"a", "parent@example.com", "code", "hash-2", 1000, 2800});

  EXPECT_FALSE(store().CompletePasswordReset("hash-1", 2800, "new")) << "expired at its end";
  EXPECT_FALSE(store().CompletePasswordReset("nope", 1500, "new"));
  EXPECT_EQ(store().CompletePasswordReset("hash-1", 2799, "new"), "a");
  EXPECT_EQ(store().FindAccount("a")->passwordHash, "new");
  EXPECT_FALSE(store().CompletePasswordReset("hash-1", 1600, "again")) << "once";
  EXPECT_FALSE(store().CompletePasswordReset("hash-2", 1600, "again")) << "the account's other codes went too";
  EXPECT_EQ(store().FindAccount("b")->passwordHash, "hash") << "the sibling keeps its password";
  // Each recorded reset put one mail in the outbox, and both remain after the codes are spent.
  ASSERT_EQ(store().ListOutbox().size(), 2u);
  EXPECT_EQ(store().ListOutbox()[0].body.find("code"), std::string::npos) << "no code kept";
}

TEST_P(StoreContractTest, ReportsApplyOnceAndBalancesStopAtWhatTheGameHolds) {
  store().CreateAnonymousAccount(Anonymous("a"));
  EXPECT_EQ(store().GetGameProgress("a", "g"), server::GameProgress{});
  // No row exists yet, so the total starts at the seed: 100 + 5 = 105. The next call finds the row
  // and gives 105 + 5 = 110, whatever its seed.
  EXPECT_EQ(store().AddXp("a", "g", 5, 100), 105) << "the first report seeds with the device's XP";
  EXPECT_EQ(store().AddXp("a", "g", 5, 999), 110) << "later seeds are ignored";
  EXPECT_EQ(store().AddCoins("a", "g", 7), 7);
  EXPECT_EQ(store().AddCoins("a", "other", 1), 1) << "games are kept apart";
  EXPECT_FALSE(store().AddXp("ghost", "g", 5, 0)) << "no account, no row";
  EXPECT_FALSE(store().ApplyCoinReport({"ghost", "g", "r", 10}, 5));
  EXPECT_EQ(store().GetGameProgress("ghost", "g"), server::GameProgress{});

  // The coins stand at 7 from the plain update above, so the answer is 7 + 3 = 10. Plain updates
  // and reports share one balance.
  const auto first = store().ApplyCoinReport({"a", "g", "r1", 10}, 3);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->balance, 10);
  EXPECT_EQ(store().ApplyCoinReport({"a", "g", "r1", 11}, 3), first) << "a repeat changes nothing";
  // Report ids are unique per account across both kinds. This XP report reuses r1, gets the stored
  // coin answer and adds nothing, so r2 below starts from 110 and ends at 160.
  EXPECT_EQ(store().ApplyXpReport({"a", "g", "r1", 11}, 50, 0), first) << "whichever kind it is";
  EXPECT_EQ(store().FindReport("a", "r1"), first);
  const auto xp = store().ApplyXpReport({"a", "g", "r2", 20}, 50, 0);
  ASSERT_TRUE(xp);
  EXPECT_EQ(xp->kind, "xp");
  EXPECT_EQ(xp->balance, 160);
  EXPECT_GT(xp->version, first->version) << "every change of the row counts up";

  // Balances saturate at 2147483647, the largest signed 32-bit value, rather than wrap or fail.
  // The amount itself is already above that, so the argument has to be 64 bits wide all the way.
  EXPECT_EQ(store().AddCoins("a", "g", 3000000000LL), 2147483647);
  EXPECT_EQ(store().AddXp("a", "g", 3000000000LL, 0), 2147483647);
  EXPECT_EQ(store().GetGameProgress("a", "g"), (server::GameProgress{2147483647, 2147483647}));

  // Drops reports dated before 15: r1 is from 10 and r2 from 20.
  store().PruneReports(15);
  EXPECT_FALSE(store().FindReport("a", "r1"));
  EXPECT_TRUE(store().FindReport("a", "r2"));
}

TEST_P(StoreContractTest, AReferralPaysBothOnce) {
  for (const char* id : {"friend", "new", "third"}) store().CreateAnonymousAccount(Anonymous(id));
  EXPECT_TRUE(store().KeepReferralCode("friend", "CODE1"));
  EXPECT_TRUE(store().KeepReferralCode("friend", "CODE1")) << "keeping it again is fine";
  EXPECT_FALSE(store().KeepReferralCode("third", "CODE1")) << "another account's code";
  EXPECT_EQ(store().ReferralCodeOf("friend"), "CODE1");
  EXPECT_FALSE(store().ReferralCodeOf("third"));

  // The refused calls come before the successful one, and the repeat after it. Exact totals of 5
  // at the end therefore also show that none of them paid anything.
  EXPECT_EQ(store().Refer("ghost", "CODE1", 5, 100), server::ReferralOutcome::NoSuchAccount);
  EXPECT_EQ(store().Refer("new", "NOPE", 5, 100), server::ReferralOutcome::UnknownCode);
  EXPECT_EQ(store().Refer("friend", "CODE1", 5, 100), server::ReferralOutcome::OwnCode);
  EXPECT_EQ(store().Refer("new", "CODE1", 5, 100), server::ReferralOutcome::Referred);
  EXPECT_EQ(store().Refer("new", "CODE1", 5, 100), server::ReferralOutcome::AlreadyReferred);
  EXPECT_EQ(store().GetProgress("new").tokari, 5);
  EXPECT_EQ(store().GetProgress("friend").tokari, 5);
}

TEST_P(StoreContractTest, OnlyTheNewestAnalyticsDocumentsStay) {
  // With a cap of 3, adding document 3 pushes out 0 and adding 4 pushes out 1. The rest are listed
  // oldest first.
  for (int i = 0; i < 5; ++i) store().AddAnalyticsEvent("{\"n\": " + std::to_string(i) + "}", 1000 + i, 3);
  EXPECT_EQ(store().ListAnalyticsEvents(), (std::vector<std::string>{"{\"n\": 2}", "{\"n\": 3}", "{\"n\": 4}"}));
}

// The returned name becomes part of the test name, so it must be unique per kind and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(BothStores, StoreContractTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         [](const auto& info) { return testing_support::StoreKindName(info.param); });

}  // namespace
