// The game's account layer against the real glyphdash-server on a free
// loopback port: the same components, settings file and libcurl transport
// as the game, and afterwards no token or password in either side's log.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/api/APIDataSO.h"
#include "common/api/NetworkRequestHandler.h"
#include "common/auth/AnonymousLogin.h"
#include "common/auth/DeleteUserRequestReceiver.h"
#include "common/auth/EmailLoginRequestReceiver.h"
#include "common/auth/RefreshTokenHandler.h"
#include "common/auth/RegisterRequestReceiver.h"
#include "common/auth/ResetPasswordRequestReceiver.h"
#include "common/auth/UserAuthenticationToken.h"
#include "common/auth/UsernameLoginRequestReceiver.h"
#include "common/persistence/EncryptedFileManager.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/ui/Text.h"
#include "engine/web/WebSystem.h"
#include "server/ServerProcess.h"
#include "support/TestWorld.h"

namespace {

using namespace Orvane::Common::Authentication;
using Orvane::Common::API::APIDataSO;
using Orvane::Common::API::NetworkError;
using Orvane::Common::API::NetworkRequestHandler;

// Goes into the server's configuration and into the game's refresh URL, and the two must agree.
constexpr const char* kApiKey = "e2e-key-5150";
// Each account registered here gets this password, so one entry in the secrets covers them in the
// log search.
constexpr const char* kPassword = "Blue-Otter-42";

// The weakest hashing the server accepts, and limits no test meets.
std::string ServerConfig() {
  // No grace for a refresh token handed in again: a reuse a second later
  // already counts as theft.
  return std::string(R"({"identity_api_key": ")") + kApiKey + R"(",
    "refresh_token_grace_seconds": 0,
    "password_hashing": {"time_cost": 2, "memory_kib": 19456, "parallelism": 1},
    "rate_limits": {
      "signin_per_address": {"count": 1000, "window_seconds": 600},
      "signin_per_account": {"count": 1000, "window_seconds": 600},
      "reset_per_address": {"count": 1000, "window_seconds": 600},
      "reset_per_account": {"count": 1000, "window_seconds": 600},
      "anonymous_signin_per_address": {"count": 1000, "window_seconds": 600}}})";
}

// Whose account an access token is for: its payload's "sub", read without
// checking the signature (only the server can do that).
std::string SubjectOf(const std::string& token) {
  // Takes the middle of the three parts between the dots. With no dot at all, first + 1 wraps
  // round to 0 and the second search fails as well, so checking both results afterwards is enough.
  const auto first = token.find('.');
  const auto second = token.find('.', first + 1);
  if (first == std::string::npos || second == std::string::npos) return "";
  std::string part = token.substr(first + 1, second - first - 1);
  // The payload uses the URL form of Base64 without padding, while EVP_DecodeBlock wants the
  // standard alphabet and whole groups of four. A part of 10 characters therefore gets two '='
  // added.
  for (char& c : part) c = c == '-' ? '+' : c == '_' ? '/' : c;
  while (part.size() % 4) part += '=';
  std::string out(part.size(), '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(part.data()), static_cast<int>(part.size()));
  if (n < 0) return "";
  out.resize(static_cast<size_t>(n));
  // EVP_DecodeBlock counts padding as zero bytes: 8 characters ending in "==" give 6 bytes, the
  // last two zero. Parsing from c_str() stops before them. With exceptions switched off, bad JSON
  // yields a value that is no object, and so an empty id.
  auto json = nlohmann::json::parse(out.c_str(), nullptr, false);
  return json.is_object() ? json.value("sub", "") : "";
}

// Gives each test its own server process and one set of account components wired to it. Tests send
// requests through the event channels, run frames until an answer comes, and read the resulting
// token from the holder. Tokens met on the way are gathered in the secrets, and the teardown looks
// for each of them in both logs. A test that brings in another password has to add it to the
// secrets itself.
class AccountEndToEnd : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    serverDir = testing_support::MakeTempDir("e2e-server");
    server = std::make_unique<server_testing::ServerProcess>(serverDir, ServerConfig());
    // The server must be running before the settings are changed, because its port goes into the
    // base address below.
    ASSERT_TRUE(server->Start());
    WorldTest::SetUp();
    engine::Log::SetStderr(false);
    // Starts the capture empty, so the search at the end covers the messages from here on.
    engine::Log::ClearCapture();

    // The game's own settings file, pointed at this server.
    std::string error;
    ASSERT_TRUE(engine::Settings::LoadFile(std::string(GLYPHDASH_SOURCE_DIR) + "/assets/settings.json", &error))
        << error;
    // Changes a copy of the loaded document and loads it back as text, so the other settings, such
    // as the pass phrases of the encrypted files, stay those of the game.
    auto document = engine::Settings::Document();
    document["api"]["baseUrl"] = "http://127.0.0.1:" + std::to_string(server->Port());
    document["api"]["refreshTokenUrl"] = std::string("/v1/token?key=") + kApiKey;
    ASSERT_TRUE(engine::Settings::LoadText(document.dump()));
    secrets = {kApiKey, kPassword};
    // Comes last because the API data is built from the settings as they stand at this moment.
    MakeGame();
  }

  void TearDown() override {
    // Collects the last tokens while the components still exist; the holder belongs to the world,
    // which is torn down further below.
    RememberTokens();
    // Closes the game's kept-alive connections, which the server would
    // otherwise wait out before it stops.
    engine::WebSystem::Reset();
    // The server is stopped before its log is read, so that what it writes while shutting down is
    // searched too.
    const int exit = server->Stop();
    EXPECT_EQ(exit, 0);
    const std::string serverLog = server->Stderr();
    // Guards the search below: an empty log would contain no secret either and would pass without
    // proving anything.
    EXPECT_NE(serverLog.find("POST /v1/"), std::string::npos) << "the server logged its requests";
    for (const auto& secret : secrets) {
      // An empty text is found at position 0 of every string, so it would report a leak in each
      // message.
      ASSERT_FALSE(secret.empty());
      for (const auto& e : engine::Log::Captured())
        EXPECT_EQ(e.message.find(secret), std::string::npos) << "the game logged a secret: " << e.message;
      EXPECT_EQ(serverLog.find(secret), std::string::npos) << "the server logged a secret";
    }
    engine::Settings::Clear();
    WorldTest::TearDown();
    // With an error code, a folder that cannot be removed does not throw and fail a test that has
    // otherwise finished.
    std::error_code ec;
    std::filesystem::remove_all(serverDir, ec);
  }

  // The account components of one running game.
  void MakeGame() {
    // Runs in the setup and again after a restart, when it replaces each component pointer with
    // one into the new world.
    apiData = APIDataSO::FromSettings();
    apiData->GameName = "Glyph Dash";
    engine::World::BuildScope scope(*world);
    auto* root = world->CreateGameObject("Accounts");
    // Created first because the other components are handed this pointer. They share the one
    // holder, so a token obtained by any sign-in is the one a later refresh or deletion uses.
    holder = root->AddComponent<UserAuthenticationToken>();
    anonymous = root->AddComponent<AnonymousLogin>();
    anonymous->apiData = apiData;
    anonymous->authenticationToken = holder;
    refresher = root->AddComponent<RefreshTokenHandler>();
    refresher->apiData = apiData;
    refresher->authenticationToken = holder;
    message = root->AddComponent<engine::Text>();
    refresher->messageText = message;
    emailLogin = root->AddComponent<EmailLoginRequestReceiver>();
    emailLogin->apiData = apiData;
    emailLogin->authenticationToken = holder;
    // The channels belong to the fixture and not to the world, so the same ones serve the
    // components built after a restart.
    emailLogin->loginRequestEventChannel = emailChannel;
    usernameLogin = root->AddComponent<UsernameLoginRequestReceiver>();
    usernameLogin->apiData = apiData;
    usernameLogin->authenticationToken = holder;
    usernameLogin->loginRequestEventChannel = usernameChannel;
    registration = root->AddComponent<RegisterRequestReceiver>();
    registration->apiData = apiData;
    registration->authenticationToken = holder;
    registration->registerRequestEventChannel = registerChannel;
    reset = root->AddComponent<ResetPasswordRequestReceiver>();
    reset->apiData = apiData;
    reset->resetPasswordRequestEventChannel = resetChannel;
    deletion = root->AddComponent<DeleteUserRequestReceiver>();
    deletion->apiData = apiData;
    deletion->authenticationToken = holder;
    deletion->deleteUserRequestEventChannel = deleteChannel;
  }

  // Runs frames until the condition holds; the answer comes over a real
  // socket, so frames are paced a little. The bound only ends a hung test.
  ::testing::AssertionResult RunUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The condition is tested before the deadline, so an answer that is already there passes
    // without running a frame.
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return ::testing::AssertionFailure() << "no answer";
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return ::testing::AssertionSuccess();
  }

  void RememberTokens() {
    // The holder is still null if the setup stopped before the components were built, and the
    // teardown runs even then.
    if (!holder) return;
    // Called after each step that may bring a new token, since the next one overwrites it in the
    // holder while the old one could already stand in a log. Empty tokens are left out because the
    // teardown does not accept them as secrets.
    for (const auto& t : {holder->token().accessToken, holder->token().refreshToken})
      if (!t.empty()) secrets.insert(t);
  }

  // An anonymous account; its id.
  std::string SignInAnonymously() {
    // Nothing listens for a failure here, so a sign-in whose callback does not come shows up as
    // the timeout of the wait.
    bool signedIn = false;
    anonymous->AnonymousSignIn([&] { signedIn = true; });
    EXPECT_TRUE(RunUntil([&] { return signedIn; }));
    RememberTokens();
    return SubjectOf(holder->token().accessToken);
  }

  AuthRegisterNetworkFormData Registration(const std::string& who) const {
    AuthRegisterNetworkFormData data;
    data.email = who + "@school.test";
    data.username = who;
    data.name = "Kim";
    data.password = kPassword;
    data.age = 11;
    return data;
  }

  // Registers the signed-in account; the answer's message, or the error's.
  std::string Register(const AuthRegisterNetworkFormData& data) {
    // Empty means that no answer has come yet. The "ok: " and "failed: " prefixes keep an answer
    // from looking empty even when its message is.
    std::string outcome;
    auto ok = registration->OnRegisterSuccessfulEvent.AddListener(
        [&](const RegisterReturnData& r) { outcome = "ok: " + r.message; });
    auto fail = registration->OnRegisterFailEvent.AddListener(
        [&](const NetworkError& e) { outcome = "failed: " + e.errorPayload.message; });
    registerChannel->RaiseEvent(data);
    EXPECT_TRUE(RunUntil([&] { return !outcome.empty(); }));
    // Both listeners hold a reference to the local outcome, so they must be gone before the
    // function returns; a second registration would otherwise write into a variable that no longer
    // exists.
    registration->OnRegisterSuccessfulEvent.RemoveListenerById(ok);
    registration->OnRegisterFailEvent.RemoveListenerById(fail);
    RememberTokens();
    return outcome;
  }

  // The error is filled in only when the login was refused; after a success it keeps its default
  // values.
  struct LoginOutcome {
    bool success = false;
    NetworkError error;
  };
  // Serves both login receivers, which name their events alike but are different types. The caller
  // passes the request as a function, so that it is sent only after the listeners are in place.
  template <class Receiver, class Raise>
  LoginOutcome LogIn(Receiver* receiver, Raise raise) {
    LoginOutcome outcome;
    bool done = false;
    auto ok =
        receiver->OnLoginSuccessfullEvent.AddListener([&](const LoginReturnData&) { done = outcome.success = true; });
    auto fail = receiver->OnLoginFailEvent.AddListener([&](const NetworkError& e) {
      outcome.error = e;
      done = true;
    });
    raise();
    EXPECT_TRUE(RunUntil([&] { return done; }));
    receiver->OnLoginSuccessfullEvent.RemoveListenerById(ok);
    receiver->OnLoginFailEvent.RemoveListenerById(fail);
    RememberTokens();
    return outcome;
  }

  // true or false from the refresh's callback.
  bool Refresh() {
    // An empty optional tells "no answer yet" apart from a refresh that answered false. If the
    // wait times out, the caller gets false along with the failed expectation.
    std::optional<bool> result;
    refresher->RefreshToken([&](bool ok) { result = ok; });
    EXPECT_TRUE(RunUntil([&] { return result.has_value(); }));
    RememberTokens();
    return result.value_or(false);
  }

  std::filesystem::path serverDir;
  std::unique_ptr<server_testing::ServerProcess> server;
  // A set, because the same token is offered again after each step and needs to be searched for
  // only once.
  std::set<std::string> secrets;
  std::shared_ptr<APIDataSO> apiData;

  std::shared_ptr<EmailPasswordLoginRequestEventChannelSO> emailChannel =
      std::make_shared<EmailPasswordLoginRequestEventChannelSO>();
  std::shared_ptr<UsernamePasswordLoginRequestEventChannelSO> usernameChannel =
      std::make_shared<UsernamePasswordLoginRequestEventChannelSO>();
  std::shared_ptr<RegisterRequestEventChannelSO> registerChannel = std::make_shared<RegisterRequestEventChannelSO>();
  std::shared_ptr<ResetPasswordRequestEventChannelSO> resetChannel =
      std::make_shared<ResetPasswordRequestEventChannelSO>();
  std::shared_ptr<DeleteUserRequestEventChannelSO> deleteChannel = std::make_shared<DeleteUserRequestEventChannelSO>();

  // Plain pointers to components that the world owns. They are stale after a restart until
  // MakeGame sets them again.
  UserAuthenticationToken* holder = nullptr;
  AnonymousLogin* anonymous = nullptr;
  RefreshTokenHandler* refresher = nullptr;
  engine::Text* message = nullptr;
  EmailLoginRequestReceiver* emailLogin = nullptr;
  UsernameLoginRequestReceiver* usernameLogin = nullptr;
  RegisterRequestReceiver* registration = nullptr;
  ResetPasswordRequestReceiver* reset = nullptr;
  DeleteUserRequestReceiver* deletion = nullptr;
};

TEST_F(AccountEndToEnd, AnAnonymousSignInWritesTheEncryptedTokenFile) {
  const std::string id = SignInAnonymously();
  EXPECT_FALSE(id.empty());
  const std::string access = holder->token().accessToken;
  const auto file = engine::ReadFile(dataDir / "user_authentication_token");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->find(access), std::string::npos) << "not in clear";

  // Opens the file with the pass phrase the component itself names in the settings. This shows
  // that the token really is inside, where the check above would also pass for a file without it.
  Orvane::Common::PersistentStorage::EncryptedFileManager manager(
      engine::Settings::GetString(UserAuthenticationToken::PASSPHRASE_SETTING));
  std::string text;
  ASSERT_TRUE(manager.LoadFromFile("user_authentication_token", text));
  EXPECT_EQ(nlohmann::json::parse(text)["accessToken"], access);

  // No sign-in follows the restart, so the token checked below can only have come from the file.
  Restart();
  MakeGame();
  EXPECT_TRUE(holder->IsUserLoggedIn());
  EXPECT_FALSE(holder->IsRegisteredUser());
  EXPECT_EQ(holder->token().accessToken, access);
  EXPECT_EQ(holder->token().expirationTime, 3600);
}

TEST_F(AccountEndToEnd, ARegisteredAccountIsTheAnonymousOneAndSignsInByAddressOrName) {
  // The id of the anonymous account is the yardstick for the whole test: registration and both
  // logins must lead back to it.
  const std::string id = SignInAnonymously();
  EXPECT_EQ(Register(Registration("kim01")), "ok: Your account is ready!");
  EXPECT_TRUE(holder->IsRegisteredUser());
  EXPECT_EQ(SubjectOf(holder->token().accessToken), id) << "the same account, with all it has earned";
  EXPECT_EQ(Register(Registration("kim02")), "failed: You already have an account, and you are signed in with it.");

  // Empties the session first, so that the token checked next comes from the login and not from
  // the registration.
  holder->Logout();
  auto byEmail = LogIn(emailLogin, [&] { emailChannel->RaiseEvent({"KIM01@school.test", kPassword}); });
  EXPECT_TRUE(byEmail.success) << byEmail.error.errorPayload.message;
  EXPECT_TRUE(holder->IsRegisteredUser());
  EXPECT_EQ(SubjectOf(holder->token().accessToken), id);

  holder->Logout();
  auto byName = LogIn(usernameLogin, [&] { usernameChannel->RaiseEvent({"Kim01", kPassword}); });
  EXPECT_TRUE(byName.success) << byName.error.errorPayload.message;
  EXPECT_EQ(SubjectOf(holder->token().accessToken), id);

  // Copied before the wrong password is tried, to compare with what the holder has afterwards.
  const AuthenticationToken before = holder->token();
  auto wrong = LogIn(emailLogin, [&] { emailChannel->RaiseEvent({"kim01@school.test", "Blue-Otter-43"}); });
  EXPECT_FALSE(wrong.success);
  EXPECT_EQ(wrong.error.message, "Protocol Error");
  // The HTTP status arrives in code, while the payload carries the server's own answer: a fixed
  // word in data for programs to test and a message for the player.
  EXPECT_EQ(wrong.error.code, 401);
  EXPECT_TRUE(wrong.error.errorPayload.error);
  EXPECT_EQ(wrong.error.errorPayload.data, "wrong_login");
  EXPECT_FALSE(wrong.error.errorPayload.message.empty());
  EXPECT_EQ(holder->token().accessToken, before.accessToken) << "a refused login changes nothing";
  // This password was sent as well, so it joins the texts that must not appear in either log.
  secrets.insert("Blue-Otter-43");
}

TEST_F(AccountEndToEnd, AResetForAnUnknownAddressIsAnsweredLikeOneForAKnownAddress) {
  SignInAnonymously();
  // One of the two addresses must belong to a real account, or the comparison would be between two
  // unknown ones.
  ASSERT_EQ(Register(Registration("lee01")), "ok: Your account is ready!");
  std::vector<std::string> answers;
  reset->OnResetPasswordSuccessfullEvent.AddListener(
      [&](const ResetPasswordReturnData& r) { answers.push_back(std::string(r.error ? "error " : "") + r.message); });
  reset->OnResetPasswordFailEvent.AddListener([&](const NetworkError& e) { answers.push_back(e.message); });
  resetChannel->RaiseEvent({"lee01@school.test"});
  resetChannel->RaiseEvent({"nobody@school.test"});
  // Both requests are under way together and may be answered in either order; the comparison below
  // does not depend on which came first.
  ASSERT_TRUE(RunUntil([&] { return answers.size() == 2; }));
  EXPECT_FALSE(answers[0].empty());
  EXPECT_EQ(answers[0], answers[1]);
  EXPECT_EQ(answers[0].find("error"), std::string::npos);
}

TEST_F(AccountEndToEnd, ARefreshRotatesTheRefreshToken) {
  const std::string id = SignInAnonymously();
  // A copy, since the refresh replaces the token in the holder and the test needs this one again
  // later.
  const AuthenticationToken first = holder->token();
  ASSERT_TRUE(Refresh()) << message->text;
  const AuthenticationToken second = holder->token();
  EXPECT_NE(second.refreshToken, first.refreshToken);
  EXPECT_EQ(second.expirationTime, 3600);
  EXPECT_EQ(SubjectOf(second.accessToken), id);
  // A refresh renews the session but does not turn an anonymous account into a registered one.
  EXPECT_FALSE(second.isRegisteredUser);

  ASSERT_TRUE(Refresh()) << "the new refresh token works";
  const AuthenticationToken third = holder->token();
  EXPECT_FALSE(refresher->lastRefreshRefused);

  // The first token again, a while after it was used: somebody else's copy.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  // The refresher sends whatever the holder has, so putting the used token back is enough to hand
  // it in again.
  holder->SetToken(first);
  EXPECT_FALSE(Refresh()) << "a reused refresh token is refused";
  // Searching backwards from position 0 matches only at the very start, so any further text may
  // follow the first line.
  EXPECT_EQ(message->text.rfind("Reauthentication failed...\n", 0), 0u) << message->text;
  EXPECT_TRUE(refresher->lastRefreshRefused) << "the sign-in itself is over";
  EXPECT_EQ(holder->token().refreshToken, first.refreshToken) << "a failed refresh keeps the token it had";

  // This token has not been used for a refresh so far, so its refusal can only come from the reuse
  // just before.
  holder->SetToken(third);
  EXPECT_FALSE(Refresh()) << "and with it the whole chain, the newest token too";
  EXPECT_TRUE(refresher->lastRefreshRefused);
}

TEST_F(AccountEndToEnd, OnePlayersTokenCannotDeleteAnotherPlayer) {
  const std::string kim = SignInAnonymously();
  ASSERT_EQ(Register(Registration("kim03")), "ok: Your account is ready!");
  // Kept to the end, to check that Kim's session still works after another player was deleted.
  const AuthenticationToken kimToken = holder->token();

  holder->Logout();
  const std::string ali = SignInAnonymously();
  // With one and the same id for both players the rest of the test would prove nothing.
  ASSERT_NE(ali, kim);
  const AuthenticationToken aliToken = holder->token();

  // Ali's token with Kim named in the body deletes Ali, never Kim.
  std::optional<std::string> answer;
  // The request is put together by hand, so that the body can name one player while the bearer
  // token belongs to another.
  NetworkRequestHandler raw(deletion, apiData);
  raw.PostForm(
      apiData->networkAPI.Find("auth-delete-user")->uri,
      Orvane::Common::API::Form{{"user_id", kim}, {"email", "kim03@school.test"}, {"username", "kim03"}},
      [&](const std::string& body) { answer = body; },
      Orvane::Common::API::Headers{{"authorization", "Bearer " + aliToken.accessToken}});
  ASSERT_TRUE(RunUntil([&] { return answer.has_value(); }));
  // The fallback of true makes an answer without an "error" field count as a failure.
  EXPECT_EQ(nlohmann::json::parse(*answer).value("error", true), false);

  std::vector<std::string> deleted;
  // Success and failure go into the same list, so a refusal ends the wait too and shows its
  // message and code in the failed comparison.
  deletion->OnDeleteUserSuccessfulEvent.AddListener([&](const DeleteUserReturnData&) { deleted.push_back("deleted"); });
  deletion->OnDeleteUserFailEvent.AddListener(
      [&](const NetworkError& e) { deleted.push_back(e.message + " " + std::to_string(e.code)); });
  deleteChannel->RaiseEvent({});  // Ali's token again: gone already, and asking again does no harm
  ASSERT_TRUE(RunUntil([&] { return !deleted.empty(); }));
  EXPECT_EQ(deleted, std::vector<std::string>{"deleted"});
  EXPECT_FALSE(Refresh()) << "Ali's refresh token went with the account";

  holder->Logout();
  auto kimAgain = LogIn(usernameLogin, [&] { usernameChannel->RaiseEvent({"kim03", kPassword}); });
  EXPECT_TRUE(kimAgain.success) << "Kim's account is still there";
  EXPECT_EQ(SubjectOf(holder->token().accessToken), kim);
  // Goes back from the token of the new login to the one from before the deletion: its refresh
  // token must still be accepted.
  holder->SetToken(kimToken);
  EXPECT_TRUE(Refresh());
}

}  // namespace
