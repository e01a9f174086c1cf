// The player's token on the device and its refresh at the identity
// provider's token address.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ApiTestSupport.h"
#include "common/auth/RefreshTokenHandler.h"
#include "common/auth/RefreshTokenNetworkFormData.h"
#include "common/auth/UserAuthenticationToken.h"
#include "common/persistence/EncryptedFileManager.h"
#include "engine/core/Files.h"
#include "engine/ui/Text.h"

namespace {

using namespace api_test;
using Orvane::Common::Authentication::AuthenticationToken;
using Orvane::Common::Authentication::RefreshTokenHandler;
using Orvane::Common::Authentication::RefreshTokenNetworkFormData;
using Orvane::Common::Authentication::UserAuthenticationToken;

// Checks how a player's token is stored, refreshed and dropped, with the real holder and refresh
// handler working against scripted answers. The handler takes the stored token from the holder and
// posts its refresh token; a success leaves the new pair in the holder and its file, while a
// failure leaves both as they were and may put text on the message element. The file outlives a
// restart but the components do not, so they are built again after each one. Token gives its
// callers the same refresh token and lifetime, and varies only the access token and the flag.
AuthenticationToken Token(const std::string& access, bool registered) {
  AuthenticationToken t;
  t.refreshToken = "refresh-old";
  t.accessToken = access;
  t.expirationTime = 3600;
  t.isRegisteredUser = registered;
  return t;
}

class AuthenticationTokenTest : public ApiTest {
 protected:
  void SetUp() override {
    ApiTest::SetUp();
    MakeComponents();
  }
  // The handler's fields are set inside Make, before it wakes, so the holder and the message
  // element have to exist first.
  void MakeComponents() {
    holder = world->CreateGameObject("Token")->AddComponent<UserAuthenticationToken>();
    message = world->CreateGameObject("Message")->AddComponent<engine::Text>();
    refresher = Make<RefreshTokenHandler>([this](RefreshTokenHandler& r) {
      r.apiData = apiData;
      r.authenticationToken = holder;
      r.messageText = message;
    });
  }
  // RestartGame renews the transport and the host only. Without the second step holder, message
  // and refresher would still point at components of the old world. The new holder has nothing in
  // memory, so what it reports afterwards comes from the file. Answers queued before the restart
  // are gone with the old transport.
  void RestartWithComponents() {
    RestartGame();
    MakeComponents();
  }
  // Starts a refresh and counts its callbacks and the class-wide event.
  struct Calls {
    // Holds one entry per callback, so a missing or repeated answer shows up as well as a wrong
    // one.
    std::vector<bool> results;
    int events = 0;
  };
  // Both lambdas share ownership of Calls, so an answer that comes after this method has returned
  // still writes to live memory. The address of Calls is also the listener's key, which is why the
  // same pointer is used to remove it. The three frames suit answers queued without a delay; a
  // test with delayed answers has to run its own frames.
  std::shared_ptr<Calls> Refresh() {
    auto calls = std::make_shared<Calls>();
    RefreshTokenHandler::OnRefreshToken.AddListener(calls.get(), [calls] { ++calls->events; });
    refresher->RefreshToken([calls](bool ok) { calls->results.push_back(ok); });
    Frames(3);
    RefreshTokenHandler::OnRefreshToken.RemoveListener(calls.get());
    return calls;
  }
  // A missing file gives an empty string, just like an empty one, so tests that care about the
  // difference ask the file system instead.
  std::string TokenFile() const { return engine::ReadFile(dataDir / "user_authentication_token").value_or(""); }

  UserAuthenticationToken* holder = nullptr;
  engine::Text* message = nullptr;
  RefreshTokenHandler* refresher = nullptr;
};

TEST_F(AuthenticationTokenTest, AFreshInstallHasNobodySignedIn) {
  EXPECT_FALSE(holder->IsUserLoggedIn());
  EXPECT_FALSE(holder->IsRegisteredUser());
  EXPECT_EQ(holder->token().accessToken, "");
}

TEST_F(AuthenticationTokenTest, TheTokenLivesEncryptedAcrossRestartsUntilLogout) {
  struct Case {
    bool registered;
    bool loggedIn, isRegistered;
  };
  // The second round runs in the world restarted by the first and stores over its file. A guest
  // token and a registered one both count as logged in; only IsRegisteredUser tells them apart.
  for (const Case& c : {Case{false, true, false}, Case{true, true, true}}) {
    holder->Store(Token("access-1", c.registered));
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "Auth Saved"));
    const std::string file = TokenFile();
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file.find("access-1"), std::string::npos) << "never in clear";
    EXPECT_EQ(file.find("refresh-old"), std::string::npos);

    RestartWithComponents();
    EXPECT_EQ(holder->IsUserLoggedIn(), c.loggedIn);
    EXPECT_EQ(holder->IsRegisteredUser(), c.isRegistered);
    EXPECT_EQ(holder->token().refreshToken, "refresh-old");
    EXPECT_EQ(holder->token().expirationTime, 3600);
  }
  // This starts from the registered token that the last round left on the device. The check before
  // the restart covers the copy in memory, the ones after it cover the file.
  holder->Logout();
  EXPECT_TRUE(Logged(engine::LogLevel::Info, "Auth Deleted"));
  EXPECT_FALSE(holder->IsUserLoggedIn());
  RestartWithComponents();
  EXPECT_FALSE(holder->IsUserLoggedIn());
  EXPECT_FALSE(std::filesystem::exists(dataDir / "user_authentication_token"));
}

TEST_F(AuthenticationTokenTest, AssigningTheTokenChangesMemoryOnly) {
  holder->SetToken(Token("in-memory", false));
  EXPECT_TRUE(holder->IsUserLoggedIn());
  EXPECT_FALSE(std::filesystem::exists(dataDir / "user_authentication_token"));
  // The text names the lifetime and the flag but neither token, so printing a token object this
  // way does not reveal them.
  EXPECT_EQ(Token("a", true).ToString(), "expirationTime: 3600, isRegisteredUser: True");
}

TEST_F(AuthenticationTokenTest, ARefreshReplacesBothTokensAndKeepsTheFlag) {
  for (bool registered : {false, true}) {
    SCOPED_TRACE(registered);
    holder->Store(Token("access-old", registered));
    // The lifetime arrives as the string "3500" and has to end up as the number 3500. access_token
    // and id_token hold the same value here; the later tests send id_token alone, and that is
    // enough for a refresh to succeed.
    transport->EnqueuePost(kTokenUrl, Answer::Json(R"({"access_token":"access-new","expires_in":"3500",
        "id_token":"access-new","project_id":"p","refresh_token":"refresh-new","token_type":"Bearer","user_id":"u1"})"));
    auto calls = Refresh();
    ASSERT_EQ(transport->requests().size(), 1u);
    const auto& r = transport->lastRequest();
    // grant_type comes first in the body that is sent, while toForm on the form record lists
    // refresh_token first. The two orders are checked separately, here and in the record's own
    // test.
    EXPECT_EQ(r.body, "grant_type=refresh_token&refresh_token=refresh-old");
    EXPECT_TRUE(r.headers.empty()) << "no bearer header at the token address";
    EXPECT_EQ(calls->results, std::vector<bool>{true});
    EXPECT_EQ(calls->events, 1);
    EXPECT_TRUE(refresher->IsTokenRefreshed());
    EXPECT_EQ(holder->token().accessToken, "access-new");
    EXPECT_EQ(holder->token().refreshToken, "refresh-new");
    EXPECT_EQ(holder->token().expirationTime, 3500);
    EXPECT_EQ(holder->token().isRegisteredUser, registered);

    RestartWithComponents();
    EXPECT_EQ(holder->token().accessToken, "access-new") << "written to the file";
    transport->ClearRecord();
  }
  EXPECT_FALSE(LogMentions("secret-key-123")) << "the provider's key stays out of the log";
  EXPECT_FALSE(LogMentions("access-new"));
}

TEST_F(AuthenticationTokenTest, AFailedRefreshKeepsTheOldToken) {
  struct Case {
    const char* name;
    // With nullopt no answer is queued for the address, so the request itself fails and there is
    // no body to read.
    std::optional<Answer> answer;
    std::string shown;  // the on-screen message, "" when none
    bool unreadable;    // "Unable to refresh toke" in the log
    // Rows that leave this out expect false: the failure says nothing about the player's sign-in,
    // as with a lost network or an error page.
    bool refusal = false;  // a definite refusal: the sign-in itself is bad
  };
  // The rows fall into three groups. A 400 whose reason is about the token itself is a refusal,
  // and it still is with a detail added, as in "TOKEN_EXPIRED : gone". The reason may stand in
  // either field: the first row has only "x" as its status and is known by its message, the
  // revoked row by its status. Any other readable error shows its message without being a refusal.
  // A body that gives neither an error message nor a complete token shows nothing on screen and is
  // logged as unreadable.
  const std::vector<Case> cases = {
      {"refused", Answer::Json(R"({"error":{"code":400,"message":"INVALID_REFRESH_TOKEN","status":"x"}})", 400),
       "Reauthentication failed...\nINVALID_REFRESH_TOKEN", false, true},
      {"expired, with a detail", Answer::Json(R"({"error":{"code":400,"message":"TOKEN_EXPIRED : gone"}})", 400),
       "Reauthentication failed...\nTOKEN_EXPIRED : gone", false, true},
      // This game's server names the reason in "status" and words it for
      // the player in "message".
      {"revoked",
       Answer::Json(R"({"error":{"code":400,"message":"Please sign in again.","status":"TOKEN_REVOKED"}})", 400),
       "Reauthentication failed...\nPlease sign in again.", false, true},
      // A server set up for another game refuses its key, not the player.
      {"key refused",
       Answer::Json(R"({"error":{"code":400,"message":"This game is not set up.","status":"API_KEY_INVALID"}})", 400),
       "Reauthentication failed...\nThis game is not set up.", false, false},
      {"key refused, in the provider's words",
       Answer::Json(R"({"error":{"code":400,"message":"API_KEY_INVALID"}})", 400),
       "Reauthentication failed...\nAPI_KEY_INVALID", false, false},
      {"malformed request", Answer::Json(R"({"error":{"code":400,"message":"INVALID_GRANT_TYPE"}})", 400),
       "Reauthentication failed...\nINVALID_GRANT_TYPE", false, false},
      {"too many", Answer::Json(R"({"error":{"code":429,"message":"TOO_MANY_ATTEMPTS_TRY_LATER"}})", 429),
       "Reauthentication failed...\nTOO_MANY_ATTEMPTS_TRY_LATER", false, false},
      // The provider's error body on a failing server is no refusal.
      {"server failing", Answer::Json(R"({"error":{"code":503,"message":"BACKEND_DOWN","status":"x"}})", 503),
       "Reauthentication failed...\nBACKEND_DOWN", false, false},
      {"error page", Answer::Status(502, "<html>Bad gateway</html>"), "", true},
      {"no network", std::nullopt, "", true},
      // A success status is no success without both tokens and a lifetime.
      {"no id_token", Answer::Json(R"({"refresh_token":"r2","expires_in":"3600"})"), "", true},
      {"no refresh_token", Answer::Json(R"({"id_token":"a2","expires_in":"3600"})"), "", true},
      {"empty id_token", Answer::Json(R"({"id_token":"","refresh_token":"r2","expires_in":"3600"})"), "", true},
      {"lifetime not a number", Answer::Json(R"({"id_token":"a2","refresh_token":"r2","expires_in":"soon"})"), "",
       true},
      {"not JSON", Answer::Ok("ok"), "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One world and one handler serve all the rows, so the log, the screen text and the stored
    // token are reset for each. Otherwise a message left by an earlier row could satisfy or break
    // the checks of this one.
    engine::Log::ClearCapture();
    message->text = "";
    holder->Store(Token("access-old", true));
    // Read after Store, so that equal contents below mean the failed refresh did not change the
    // file.
    const std::string fileBefore = TokenFile();
    if (c.answer) transport->EnqueuePost(kTokenUrl, *c.answer);
    auto calls = Refresh();
    EXPECT_EQ(calls->results, std::vector<bool>{false});
    EXPECT_EQ(calls->events, 0);
    EXPECT_EQ(holder->token().accessToken, "access-old");
    EXPECT_EQ(holder->token().refreshToken, "refresh-old");
    EXPECT_EQ(TokenFile(), fileBefore);
    EXPECT_EQ(message->text, c.shown);
    EXPECT_EQ(Logged(engine::LogLevel::Error, "Unable to refresh toke"), c.unreadable);
    EXPECT_EQ(refresher->lastRefreshRefused, c.refusal);
    // The handler keeps the message without its heading: "Reauthentication
    // failed...\nBACKEND_DOWN" is cut after the line break to "BACKEND_DOWN". The error page row
    // comes next and expects "", which shows that a new failure also clears the text of the one
    // before.
    EXPECT_EQ(refresher->lastFailureMessage, c.shown.empty() ? "" : c.shown.substr(c.shown.find('\n') + 1));
  }
  EXPECT_FALSE(refresher->IsTokenRefreshed());
}

TEST_F(AuthenticationTokenTest, WithoutAnAccessTokenOrOfflineNothingIsSent) {
  std::vector<bool> calls;
  refresher->RefreshToken([&](bool ok) { calls.push_back(ok); });
  Frames(3);
  EXPECT_TRUE(Logged(engine::LogLevel::Info, "IDToken not found"));
  EXPECT_FALSE(refresher->IsTokenRefreshed());
  EXPECT_EQ(calls, std::vector<bool>{false}) << "the caller hears that nothing can be refreshed";

  holder->Store(Token("access-old", false));
  RefreshTokenHandler::isOfflineVersion = true;
  // Offline, a refresh counts as done without a request: IsTokenRefreshed goes from false to true,
  // and the callback is not called, so the count stays at the one from the first call.
  refresher->RefreshToken([&](bool ok) { calls.push_back(ok); });
  Frames(3);
  EXPECT_TRUE(refresher->IsTokenRefreshed());
  EXPECT_EQ(calls.size(), 1u) << "offline there is no answer to wait for";
  EXPECT_TRUE(transport->requests().empty());
}

// Every refresh gets a new refresh token from the provider: two at once would
// leave the device with whichever answer came last.
TEST_F(AuthenticationTokenTest, ARefreshAskedForWhileOneRunsWaitsForItsAnswer) {
  holder->Store(Token("access-old", false));
  // Held back three frames, so the two calls made after the first frame arrive while this refresh
  // is still running. The r3 answer queued behind it is meant for the refresh at the end of the
  // test.
  transport->EnqueuePost(kTokenUrl,
                         Answer::Json(R"({"id_token":"a2","refresh_token":"r2","expires_in":"3600"})").After(3));
  transport->EnqueuePost(kTokenUrl, Answer::Json(R"({"id_token":"a3","refresh_token":"r3","expires_in":"3600"})"));
  std::vector<std::string> calls;
  int events = 0;
  RefreshTokenHandler::OnRefreshToken.AddListener(this, [&] { ++events; });
  refresher->RefreshToken([&](bool ok) { calls.push_back(std::string("first ") + (ok ? "ok" : "failed")); });
  Frames(1);
  // A null callback is allowed here too; it joins the running refresh and adds nothing to the list
  // of answers.
  refresher->RefreshToken(nullptr);
  refresher->RefreshToken([&](bool ok) { calls.push_back(std::string("second ") + (ok ? "ok" : "failed")); });
  EXPECT_TRUE(refresher->IsRefreshing());
  Frames(5);
  EXPECT_EQ(transport->requests().size(), 1u) << "one refresh on the way at a time";
  // The callers are answered in the order they asked, each with the result of the one request,
  // while the class-wide event is raised once per refresh and not once per caller.
  EXPECT_EQ(calls, (std::vector<std::string>{"first ok", "second ok"}));
  EXPECT_EQ(events, 1);
  EXPECT_EQ(holder->token().refreshToken, "r2");
  EXPECT_FALSE(refresher->IsRefreshing());

  // Once it has ended, the next one goes out with the new token.
  refresher->RefreshToken(nullptr);
  Frames(3);
  ASSERT_EQ(transport->requests().size(), 2u);
  EXPECT_EQ(transport->lastRequest().body, "grant_type=refresh_token&refresh_token=r2");
  EXPECT_EQ(holder->token().refreshToken, "r3");
  RefreshTokenHandler::OnRefreshToken.RemoveListener(this);
}

TEST_F(AuthenticationTokenTest, ARefreshStoppedWithItsObjectFailsForWhoeverWaits) {
  holder->Store(Token("access-old", false));
  transport->EnqueuePost(kTokenUrl,
                         Answer::Json(R"({"id_token":"a2","refresh_token":"r2","expires_in":"3600"})").After(5));
  std::vector<bool> calls;
  refresher->RefreshToken([&](bool ok) { calls.push_back(ok); });
  Frames(1);
  // No frame runs between this line and the check, so the waiting caller has to get its false
  // within the SetActive call.
  refresher->gameObject()->SetActive(false);
  EXPECT_EQ(calls, std::vector<bool>{false});
  refresher->gameObject()->SetActive(true);
  transport->EnqueuePost(kTokenUrl, Answer::Json(R"({"id_token":"a3","refresh_token":"r3","expires_in":"3600"})"));
  refresher->RefreshToken([&](bool ok) { calls.push_back(ok); });
  // Nine frames have then passed since the first request, more than its delay of five, so a late
  // answer to the stopped refresh would show up as an extra entry.
  Frames(8);
  EXPECT_EQ(calls, (std::vector<bool>{false, true})) << "a new refresh starts afresh";
}

TEST_F(AuthenticationTokenTest, TheRefreshRecordGivesItsOwnFieldOrder) {
  RefreshTokenNetworkFormData data;
  data.refresh_token = "r";
  EXPECT_EQ(data.toForm(), (Orvane::Common::API::Form{{"refresh_token", "r"}, {"grant_type", "refresh_token"}}));
}

}  // namespace

namespace {

// A logout while a refresh is on its way: the answer carries the old
// account's tokens and must not come back over the new sign-in.
TEST_F(AuthenticationTokenTest, ARefreshForASignInNoLongerStoredIsDropped) {
  for (bool loginInBetween : {false, true}) {
    SCOPED_TRACE(loginInBetween ? "another sign-in stored" : "logged out");
    holder->Store(Token("access-old", true));
    const std::string ok = R"({"id_token":"a2","refresh_token":"r2","expires_in":"3600"})";
    transport->EnqueuePost(kTokenUrl, Answer::Json(ok).After(2));
    refresher->RefreshToken(nullptr);
    // No frame has run since the refresh was asked for and its answer is two frames away, so the
    // logout always comes before the answer.
    holder->Logout();
    // Token gives this guest the same refresh token, "refresh-old", as the account that logged
    // out. Comparing refresh tokens alone would therefore not tell the new sign-in from the old
    // one.
    if (loginInBetween) holder->Store(Token("access-guest", false));
    Frames(5);
    // An "a2" here would mean that the old account's answer was stored after all. The old account
    // was registered, so the flag check below would also catch its flag coming back.
    EXPECT_EQ(holder->token().accessToken, loginInBetween ? "access-guest" : "");
    EXPECT_FALSE(holder->token().isRegisteredUser);
  }
}

}  // namespace
