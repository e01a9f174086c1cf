// Refresh tokens as chains: a device that sends the same refresh more than
// once (an answer lost, two refreshes overlapping) keeps a working sign-in;
// a token handed in again long after its first use is somebody else's copy,
// and ends the whole chain.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>
#include <set>

#include "server/AccountService.h"
#include "server/SqliteStore.h"
#include "support/TestWorld.h"

namespace {

using server::AccountService;
using server::FormBody;
using server::Reply;
using Outcome = server::RefreshRotation::Outcome;

class RefreshTokenChainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::MakeTempDir("chain");
    store_ = std::make_unique<server::SqliteStore>(dir_ / "server.db");
    accounts_ = std::make_unique<AccountService>(*store_, config_, [this] { return now_; });
  }
  void TearDown() override {
    accounts_.reset();
    store_.reset();
    std::filesystem::remove_all(dir_);
  }

  static FormBody Form(const std::string& text) { return *FormBody::Parse(text); }

  // A new anonymous player's refresh token.
  std::string SignIn() {
    Reply r = accounts_->AnonymousSignIn(
        Form("countryCode=AT&timeZoneName=Vienna&timeZoneOffsetInSeconds=3600000&game_name=Sprintvale"), "10.0.0.1");
    EXPECT_EQ(r.status, 200) << r.body.dump();
    return r.body["data"]["refreshToken"];
  }
  Reply Refresh(const std::string& token) {
    return accounts_->RefreshToken(Form("grant_type=refresh_token&refresh_token=" + token), Form(""));
  }
  // The new refresh token of a successful refresh; "" (and a failure) otherwise.
  std::string Next(const std::string& token) {
    Reply r = Refresh(token);
    EXPECT_EQ(r.status, 200) << r.body.dump();
    return r.status == 200 ? r.body["refresh_token"].get<std::string>() : "";
  }
  static std::string Code(const Reply& r) { return r.body["error"]["status"]; }

  std::filesystem::path dir_;
  server::ServerConfig config_;
  std::unique_ptr<server::SqliteStore> store_;
  std::unique_ptr<AccountService> accounts_;
  int64_t now_ = 1'800'000'000;
};

// Three refreshes of one token from one device at once: whichever answer the
// device keeps last, that token works, and so do its brothers.
TEST_F(RefreshTokenChainTest, EveryChildOfOneTokenWorksAlike) {
  const std::string first = SignIn();
  std::vector<std::string> children;
  for (int i = 0; i < 3; ++i) {
    children.push_back(Next(first));
    ++now_;
  }
  EXPECT_EQ(std::set<std::string>(children.begin(), children.end()).size(), 3u) << "each answer a new token";
  now_ += 3000;  // the next refresh, 50 minutes on
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    SCOPED_TRACE(*it);
    const std::string grandchild = Next(*it);
    ASSERT_FALSE(grandchild.empty());
    EXPECT_FALSE(Next(grandchild).empty()) << "the chain goes on from any of them";
  }
}

TEST_F(RefreshTokenChainTest, AReuseWithinTheGraceGetsAPairAndAfterItRevokesTheChain) {
  config_.refreshTokenGraceSeconds = 60;
  const std::string first = SignIn();
  const std::string kept = Next(first);
  now_ += 60;
  const std::string retried = Next(first);
  ASSERT_FALSE(retried.empty()) << "60 seconds after its use the token still works";

  // Another sign-in of the same player (another device) is its own chain.
  const std::string otherDevice = Next(SignIn());
  now_ += 1;
  Reply stolen = Refresh(first);
  EXPECT_EQ(stolen.status, 400);
  EXPECT_EQ(Code(stolen), "TOKEN_REVOKED");
  for (const std::string& token : {first, kept, retried}) {
    Reply r = Refresh(token);
    EXPECT_EQ(r.status, 400) << "the whole chain is revoked";
    EXPECT_EQ(Code(r), "INVALID_REFRESH_TOKEN");
  }
  EXPECT_FALSE(Next(otherDevice).empty());
}

TEST_F(RefreshTokenChainTest, TheGraceIsASetting) {
  config_.refreshTokenGraceSeconds = 5;
  const std::string first = SignIn();
  Next(first);
  now_ += 6;
  EXPECT_EQ(Code(Refresh(first)), "TOKEN_REVOKED");
}

TEST_F(RefreshTokenChainTest, AnUnusedTokenPastItsLifetimeIsExpired) {
  config_.refreshTokenLifetimeSeconds = 1000;
  const std::string first = SignIn();
  now_ += 1001;
  Reply r = Refresh(first);
  EXPECT_EQ(r.status, 400);
  EXPECT_EQ(Code(r), "TOKEN_EXPIRED");
  EXPECT_EQ(Code(Refresh(first)), "INVALID_REFRESH_TOKEN") << "an expired token is gone";
}

TEST_F(RefreshTokenChainTest, RevokingAllOfAnAccountsTokensLeavesOtherAccountsAlone) {
  store_->CreateAnonymousAccount({"a1", "", "", "", 0, now_});
  store_->CreateAnonymousAccount({"a2", "", "", "", 0, now_});
  store_->AddRefreshToken("a1", "a1-phone", now_);
  store_->AddRefreshToken("a1", "a1-laptop", now_);
  ASSERT_EQ(store_->RotateRefreshToken("a1-laptop", "a1-laptop-2", now_, {}).outcome, Outcome::Rotated);
  store_->AddRefreshToken("a2", "a2-phone", now_);
  store_->RevokeAllRefreshTokens("a1");
  for (const char* gone : {"a1-phone", "a1-laptop", "a1-laptop-2"}) {
    EXPECT_EQ(store_->RotateRefreshToken(gone, std::string(gone) + "-new", now_, {}).outcome, Outcome::Unknown) << gone;
  }
  EXPECT_EQ(store_->RotateRefreshToken("a2-phone", "a2-phone-2", now_, {}).accountId, "a2");
}

// A database of the server before chains: a token that was used had exactly
// one child, made when it was used; a token with a parent was not used yet.
TEST_F(RefreshTokenChainTest, TokensOfAnOlderDatabaseKeepTheirPlaceInTheirChain) {
  store_.reset();
  accounts_.reset();
  std::filesystem::remove(dir_ / "server.db");
  const auto& all = server::SqliteStore::Migrations();
  {
    server::SqliteStore old(dir_ / "server.db", {all[0], all[1]});
    old.CreateAnonymousAccount({"a1", "", "", "", 0, now_});
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir_ / "server.db").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO refresh_tokens VALUES ('used', 'a1', NULL, 1799996000);"
                         "INSERT INTO refresh_tokens VALUES ('current', 'a1', 'used', 1799999000);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  server::SqliteStore store(dir_ / "server.db");
  EXPECT_EQ(store.RotateRefreshToken("current", "next", now_ + 10, {}).outcome, Outcome::Rotated);
  EXPECT_EQ(store.RotateRefreshToken("used", "stolen", now_ + 100, {}).outcome, Outcome::Reused);
  EXPECT_EQ(store.RotateRefreshToken("next", "after", now_ + 200, {}).outcome, Outcome::Unknown)
      << "the old token's reuse revoked the chain it shares with the current one";
}

}  // namespace
