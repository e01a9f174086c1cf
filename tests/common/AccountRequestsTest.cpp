// The six account operations: their forms and headers, what the receivers
// store and re-raise, and the channels' warnings.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ApiTestSupport.h"
#include "common/auth/AnonymousLogin.h"
#include "common/auth/DeleteUserAndRaiseEvent.h"
#include "common/auth/DeleteUserRequestReceiver.h"
#include "common/auth/EmailLoginRequestReceiver.h"
#include "common/auth/HTTPRegisterHandler.h"
#include "common/auth/RegisterRequestReceiver.h"
#include "common/auth/ResetPasswordRequestReceiver.h"
#include "common/auth/UserAuthenticationToken.h"
#include "common/auth/UsernameLoginRequestReceiver.h"
#include "engine/core/WallClock.h"
#include "engine/web/Url.h"

namespace {

using namespace api_test;
using namespace Orvane::Common::Authentication;
using Orvane::Common::API::NetworkError;

// Success answer shared by the login, registration and anonymous tests. The %s is not a printf
// format: SignedIn swaps it for a JSON true or false, so each test can choose what the server
// claims about the account.
const std::string kTokenAnswer =
    R"({"error":false,"message":"Signed in","data":{"refreshToken":"refresh-1","accessToken":"access-1",)"
    R"("expirationTime":3600,"isRegisteredUser":%s}})";

// Works on a copy, so the template keeps its %s for the next call. The marker has to be in the
// template, because replace throws when find returns npos. The 2 is the length of "%s".
std::string SignedIn(bool registered) {
  std::string body = kTokenAnswer;
  body.replace(body.find("%s"), 2, registered ? "true" : "false");
  return body;
}

// Fields not set here keep their defaults, which is why the expected form below ends with empty
// referral_code and onboarding_reward values. The game name in that form is the one ApiTest::SetUp
// gives apiData.
AuthRegisterNetworkFormData Registration() {
  AuthRegisterNetworkFormData data;
  data.email = "kid@school.test";
  data.username = "kid01";
  data.name = "Kim";
  data.password = "hunter22";
  data.age = 11;
  return data;
}

// Wires one receiver to each request channel and points the receivers that need a token at one
// shared holder. A test raises a channel, the receiver posts through the scripted transport, and
// Frames lets the answers come in. The outcome then shows in three places: the transport's record,
// the holder's token and the events list.
class AccountRequestsTest : public ApiTest {
 protected:
  // The base set-up comes first because it creates the world, transport and apiData used here.
  // Make fills in a component's fields before it wakes, so each receiver already has its channel
  // by then.
  void SetUp() override {
    ApiTest::SetUp();
    // Must exist before the receivers are made, since their setup lambdas copy this pointer.
    holder = world->CreateGameObject("Token")->AddComponent<UserAuthenticationToken>();
    emailLogin = Make<EmailLoginRequestReceiver>([this](EmailLoginRequestReceiver& r) {
      r.apiData = apiData;
      r.authenticationToken = holder;
      r.loginRequestEventChannel = emailChannel;
    });
    usernameLogin = Make<UsernameLoginRequestReceiver>([this](UsernameLoginRequestReceiver& r) {
      r.apiData = apiData;
      r.authenticationToken = holder;
      r.loginRequestEventChannel = usernameChannel;
    });
    registration = Make<RegisterRequestReceiver>([this](RegisterRequestReceiver& r) {
      r.apiData = apiData;
      r.authenticationToken = holder;
      r.registerRequestEventChannel = registerChannel;
    });
    // Gets no token holder, unlike the other receivers: a reset works without a sign-in and leaves
    // the stored token alone.
    reset = Make<ResetPasswordRequestReceiver>([this](ResetPasswordRequestReceiver& r) {
      r.apiData = apiData;
      r.resetPasswordRequestEventChannel = resetChannel;
    });
    deletion = Make<DeleteUserRequestReceiver>([this](DeleteUserRequestReceiver& r) {
      r.apiData = apiData;
      r.authenticationToken = holder;
      r.deleteUserRequestEventChannel = deleteChannel;
    });
    // Has no channel. Tests call AnonymousSignIn directly and hear the outcome through the
    // callbacks they pass.
    anonymous = Make<AnonymousLogin>([this](AnonymousLogin& a) {
      a.apiData = apiData;
      a.authenticationToken = holder;
    });
    // Every event the receivers raise, in order.
    emailLogin->OnLoginSuccessfullEvent.AddListener([this](const LoginReturnData& r) { Heard("login", r); });
    emailLogin->OnLoginFailEvent.AddListener([this](const NetworkError& e) { Failed("login", e); });
    // Both login receivers record under the same "login" prefix, so a test tells them apart only
    // by the channel it raised.
    usernameLogin->OnLoginSuccessfullEvent.AddListener([this](const LoginReturnData& r) { Heard("login", r); });
    usernameLogin->OnLoginFailEvent.AddListener([this](const NetworkError& e) { Failed("login", e); });
    registration->OnRegisterSuccessfulEvent.AddListener(
        [this](const RegisterReturnData& r) { events.push_back("register:" + r.ToString()); });
    registration->OnRegisterFailEvent.AddListener([this](const NetworkError& e) { Failed("register", e); });
    reset->OnResetPasswordSuccessfullEvent.AddListener(
        [this](const ResetPasswordReturnData& r) { events.push_back("reset:" + r.message); });
    reset->OnResetPasswordFailEvent.AddListener([this](const NetworkError& e) { Failed("reset", e); });
    deletion->OnDeleteUserSuccessfulEvent.AddListener(
        [this](const DeleteUserReturnData& r) { events.push_back("delete:" + r.ToString()); });
    deletion->OnDeleteUserFailEvent.AddListener([this](const NetworkError& e) { Failed("delete", e); });
  }
  void TearDown() override {
    // The id is static and outlives the fixture. Without this line a test that chose another id
    // could send a later test's registration to the wrong address.
    HTTPRegisterHandler::SIGNUP_API_ID = HTTPRegisterHandler::SIGN_UP_ID;
    ApiTest::TearDown();
  }
  // Keeps the whole record besides its text, because the text leaves out the tokens and a test may
  // want to check single fields.
  void Heard(const std::string& what, const LoginReturnData& r) {
    events.push_back(what + ":" + r.ToString());
    lastLogin = r;
  }
  // Joins the error's message, its code and the message of the server's payload. A 401 with "Wrong
  // password" gives "Protocol Error 401 Wrong password"; an error with an empty payload message
  // ends in a space.
  void Failed(const std::string& what, const NetworkError& e) {
    events.push_back(what + " failed:" + e.message + " " + std::to_string(e.code) + " " + e.errorPayload.message);
  }
  // Puts a token straight into the holder without a request, so the transport's record stays
  // empty. The values end in 0 while the scripted answer's end in 1, which shows whether an
  // operation replaced the token.
  void SignIn(bool registered = false) {
    AuthenticationToken t;
    t.accessToken = "access-0";
    t.refreshToken = "refresh-0";
    t.isRegisteredUser = registered;
    holder->Store(t);
  }

  // The channels are created with the fixture object, before SetUp runs, so the setup lambdas can
  // hand them to the receivers.
  std::shared_ptr<EmailPasswordLoginRequestEventChannelSO> emailChannel =
      std::make_shared<EmailPasswordLoginRequestEventChannelSO>();
  std::shared_ptr<UsernamePasswordLoginRequestEventChannelSO> usernameChannel =
      std::make_shared<UsernamePasswordLoginRequestEventChannelSO>();
  std::shared_ptr<RegisterRequestEventChannelSO> registerChannel = std::make_shared<RegisterRequestEventChannelSO>();
  std::shared_ptr<ResetPasswordRequestEventChannelSO> resetChannel =
      std::make_shared<ResetPasswordRequestEventChannelSO>();
  std::shared_ptr<DeleteUserRequestEventChannelSO> deleteChannel = std::make_shared<DeleteUserRequestEventChannelSO>();

  // Plain pointers to components that live in the world; the fixture never deletes them.
  UserAuthenticationToken* holder = nullptr;
  EmailLoginRequestReceiver* emailLogin = nullptr;
  UsernameLoginRequestReceiver* usernameLogin = nullptr;
  RegisterRequestReceiver* registration = nullptr;
  ResetPasswordRequestReceiver* reset = nullptr;
  DeleteUserRequestReceiver* deletion = nullptr;
  AnonymousLogin* anonymous = nullptr;
  std::vector<std::string> events;
  // Empty until a login success event has been heard, so a test must know that one came before
  // reading it.
  std::optional<LoginReturnData> lastLogin;
};

// Looks only at what is sent. No answer is scripted and no frame is run, because a request is on
// the transport's record as soon as the raise returns.
TEST_F(AccountRequestsTest, EachOperationSendsItsFormToItsAddress) {
  struct Case {
    const char* name;
    std::function<void()> raise;
    std::string url, body;
    engine::HttpHeaders headers;
  };
  // Built from the access token that SignIn stores.
  const engine::HttpHeaders bearer = {{"authorization", "Bearer access-0"}};
  // Both logins post to one address with the same fields, and the one not used is sent empty. Only
  // registration and deletion carry the bearer header. Values are percent-escaped, so "@" becomes
  // %40 and a space %20.
  const std::vector<Case> cases = {
      {"e-mail login",
       [&] {
         emailChannel->RaiseEvent({"kid@school.test", "hunter22"});
       },
       Url("/v1/auth/signin"),
       "email=kid%40school.test&username=&password=hunter22&game_name=Glyph%20Dash",
       {}},
      {"user-name login",
       [&] {
         usernameChannel->RaiseEvent({"kid01", "hunter22"});
       },
       Url("/v1/auth/signin"),
       "email=&username=kid01&password=hunter22&game_name=Glyph%20Dash",
       {}},
      {"registration", [&] { registerChannel->RaiseEvent(Registration()); }, Url("/v1/auth/signup"),
       "email=kid%40school.test&username=kid01&name=Kim&password=hunter22&age=11&game_name=Glyph%20Dash"
       "&referral_code=&onboarding_reward=",
       bearer},
      {"reset",
       [&] { resetChannel->RaiseEvent({"kid@school.test"}); },
       Url("/v1/auth/reset-password"),
       "email=kid%40school.test",
       {}},
      {"deletion", [&] { deleteChannel->RaiseEvent({}); }, Url("/v1/auth/delete-user"), "", bearer},
  };
  // Registration and deletion send nothing without a stored token. It also makes the empty header
  // lists meaningful: the logins and the reset must leave the token out even when there is one.
  SignIn();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Forgets the previous case's request, so the count of one below belongs to this case alone.
    transport->ClearRecord();
    c.raise();
    ASSERT_EQ(transport->requests().size(), 1u);
    const auto& r = transport->lastRequest();
    EXPECT_EQ(r.method, engine::HttpMethod::Post);
    EXPECT_EQ(r.url, c.url);
    EXPECT_EQ(r.body, c.body);
    EXPECT_EQ(r.headers, c.headers);
  }
}

// Kolkata is 5.5 hours ahead of UTC, and 5.5 * 3600 * 1000 = 19800000; Bogota is 5 hours behind,
// giving -18000000. Neither zone observes daylight saving, so the expected numbers hold all year.
TEST_F(AccountRequestsTest, AnAnonymousSignInSendsTheTimeZoneWithItsOffsetInMilliseconds) {
  // The zone is set for the whole process, so it is remembered here and put back after the loop.
  const std::string before = engine::WallClock::LocalZone().id;
  struct Case {
    const char* zone;
    const char* offset;
  };
  for (const Case& c : {Case{"Asia/Kolkata", "19800000"}, Case{"America/Bogota", "-18000000"}, Case{"UTC", "0"}}) {
    ASSERT_TRUE(engine::WallClock::SetTimeZone(c.zone));
    transport->ClearRecord();
    // No answer is scripted and no frame is run, so no callback is needed. No token gets stored
    // either, which matters because a stored token would stop the next round from sending.
    anonymous->AnonymousSignIn(nullptr);
    ASSERT_EQ(transport->requests().size(), 1u);
    const auto& r = transport->lastRequest();
    EXPECT_EQ(r.url, Url("/v1/auth/anonymous-signin"));
    // The display name is read from the clock rather than written out, since it depends on the
    // system's zone data.
    EXPECT_EQ(r.body, "countryCode=" + engine::Url::Escape(c.zone) +
                          "&timeZoneName=" + engine::Url::Escape(engine::WallClock::LocalZone().displayName) +
                          "&timeZoneOffsetInSeconds=" + c.offset + "&game_name=Glyph%20Dash");
    EXPECT_TRUE(r.headers.empty());
  }
  engine::WallClock::SetTimeZone(before);
}

TEST_F(AccountRequestsTest, ALoginStoresARegisteredAccountWhateverTheAnswerSaid) {
  // The answer says the account is not registered; the checks below expect the opposite, since an
  // account that can log in by e-mail counts as registered.
  transport->EnqueuePost(Url("/v1/auth/signin"), Answer::Json(SignedIn(false)));
  emailChannel->RaiseEvent({"kid@school.test", "hunter22"});
  Frames(2);
  EXPECT_TRUE(holder->IsRegisteredUser());
  EXPECT_EQ(holder->token().accessToken, "access-1");
  ASSERT_TRUE(lastLogin);
  EXPECT_TRUE(lastLogin->data.isRegisteredUser) << "the event carries what was stored";
  EXPECT_EQ(events, std::vector<std::string>{"login:error:False message: Signed in data: expirationTime: 3600, "
                                             "isRegisteredUser: True"});
  // The log may hold neither the token received nor the password sent.
  EXPECT_FALSE(LogMentions("access-1"));
  EXPECT_FALSE(LogMentions("hunter22"));
}

// The answer has a success status but its error flag is set. The receiver still raises the success
// event, so listeners must look at the flag or message themselves, while the holder stays empty.
TEST_F(AccountRequestsTest, ARefusalInASuccessAnswerStoresNothingButIsPassedOn) {
  transport->EnqueuePost(Url("/v1/auth/signin"),
                         Answer::Json(R"({"error":true,"message":"Try again later","data":{"accessToken":"x"}})"));
  usernameChannel->RaiseEvent({"kid01", "hunter22"});
  Frames(2);
  EXPECT_FALSE(holder->IsUserLoggedIn());
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(lastLogin->message, "Try again later");
}

TEST_F(AccountRequestsTest, AFailedLoginRaisesTheFailEvent) {
  // One answer is scripted for two logins. The first gets the 401, a protocol error with the
  // server's message; the second finds none left and ends as a connection error with code 0 and no
  // payload message.
  transport->EnqueuePost(Url("/v1/auth/signin"),
                         Answer::Json(R"({"error":true,"message":"Wrong password","data":"wrong_login"})", 401));
  emailChannel->RaiseEvent({"kid@school.test", "hunter22"});
  emailChannel->RaiseEvent({"kid@school.test", "hunter23"});  // nobody answers
  Frames(2);
  EXPECT_EQ(events, (std::vector<std::string>{"login failed:Protocol Error 401 Wrong password",
                                              "login failed:Connection Error 0 "}));
  EXPECT_FALSE(holder->IsUserLoggedIn());
}

TEST_F(AccountRequestsTest, AnAnonymousSignInStoresAnUnregisteredAccountAndCallsBack) {
  // The reverse of the login test: the answer claims a registered account, yet an anonymous
  // sign-in is stored as unregistered.
  transport->EnqueuePost(Url("/v1/auth/anonymous-signin"), Answer::Json(SignedIn(true)));
  int calls = 0;
  anonymous->AnonymousSignIn([&] { ++calls; });
  Frames(2);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(holder->IsUserLoggedIn());
  EXPECT_FALSE(holder->IsRegisteredUser());
  EXPECT_TRUE(Logged(engine::LogLevel::Info, "Anonymous Login successful"));

  // With a token stored the call sends nothing and does not call back either, so both counts stay
  // at 1.
  anonymous->AnonymousSignIn([&] { ++calls; });  // a token is stored now
  Frames(2);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(transport->requests().size(), 1u);
}

// Covers both ways to be turned down: a 429 status, then a success status with the error flag set.
// Each must reach the failure callback and store nothing.
TEST_F(AccountRequestsTest, AFailedOrRefusedAnonymousSignInIsLoggedAndCallsTheFailure) {
  transport->EnqueuePost(Url("/v1/auth/anonymous-signin"),
                         Answer::Json(R"({"error":true,"message":"Slow down","data":"too_many_attempts"})", 429));
  transport->EnqueuePost(Url("/v1/auth/anonymous-signin"), Answer::Json(R"({"error":true,"message":"No"})"));
  int calls = 0, failures = 0;
  for (int i = 0; i < 2; ++i) {
    anonymous->AnonymousSignIn([&] { ++calls; }, [&] { ++failures; });
    // Frames run inside the loop so that each failure is counted before the next sign-in starts.
    Frames(2);
    EXPECT_EQ(failures, i + 1) << "the failure is heard as its answer comes";
  }
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(holder->IsUserLoggedIn());
  EXPECT_TRUE(Logged(engine::LogLevel::Warning, "Slow down"));
}

// Without a token both receivers fail before anything is sent. The fail event carries the same
// sentence as its message and as its payload message, with code 0 between them, hence the repeated
// text.
TEST_F(AccountRequestsTest, RegistrationAndDeletionNeedASignIn) {
  registerChannel->RaiseEvent(Registration());
  deleteChannel->RaiseEvent({});
  Frames(2);
  EXPECT_TRUE(transport->requests().empty());
  EXPECT_EQ(events, (std::vector<std::string>{"register failed:Please sign in first. 0 Please sign in first.",
                                              "delete failed:Please sign in first. 0 Please sign in first."}))
      << "whoever waits hears it";
  // Counts exact matches, one error line for each refused operation; a comparison adds 0 or 1.
  int lines = 0;
  for (const auto& e : engine::Log::Captured())
    lines += e.level == engine::LogLevel::Error && e.message == "IDToken not found";
  EXPECT_EQ(lines, 2);
}

// One receiver serves both screens. The id is read at each raise, so changing it between two
// raises changes the address, which the API table in the test settings supplies.
TEST_F(AccountRequestsTest, ARegistrationGoesToTheIdSetLast) {
  SignIn();
  HTTPRegisterHandler::SIGNUP_API_ID = "v3-sign-up";  // the create-account screen
  registerChannel->RaiseEvent(Registration());
  HTTPRegisterHandler::SIGNUP_API_ID = "auth-signup";  // the sign-up screen
  registerChannel->RaiseEvent(Registration());
  ASSERT_EQ(transport->requests().size(), 2u);
  EXPECT_EQ(transport->requests()[0].url, Url("/v3/auth/sign-up"));
  EXPECT_EQ(transport->requests()[1].url, Url("/v1/auth/signup"));
}

TEST_F(AccountRequestsTest, ARegistrationStoresTheRegisteredAccount) {
  // Registration starts from the unregistered token access-0 and must replace it: refresh-1 comes
  // from the answer, while the registered flag is set although the answer says false.
  SignIn();
  transport->EnqueuePost(Url("/v1/auth/signup"), Answer::Json(SignedIn(false)));
  registerChannel->RaiseEvent(Registration());
  Frames(2);
  EXPECT_TRUE(holder->IsRegisteredUser());
  EXPECT_EQ(holder->token().refreshToken, "refresh-1");
  EXPECT_EQ(events, std::vector<std::string>{"register:error: False message: Signed in"});
}

TEST_F(AccountRequestsTest, AResetOrADeletionNeverChangesTheStoredToken) {
  // Signed in as registered, so that a lost flag would show as well as a changed token.
  SignIn(true);
  // The reset answer carries an access token on purpose; storing it would turn access-0 into
  // "other". A successful deletion leaves the token in place too.
  transport->EnqueuePost(Url("/v1/auth/reset-password"),
                         Answer::Json(R"({"error":false,"message":"Check your mail","data":{"accessToken":"other"}})"));
  transport->EnqueuePost(Url("/v1/auth/delete-user"), Answer::Json(R"({"error":false,"message":"Deleted"})"));
  resetChannel->RaiseEvent({"kid@school.test"});
  deleteChannel->RaiseEvent({});
  Frames(2);
  EXPECT_EQ(events, (std::vector<std::string>{"reset:Check your mail", "delete:error: False message: Deleted"}));
  EXPECT_EQ(holder->token().accessToken, "access-0");
  EXPECT_TRUE(holder->IsRegisteredUser());
}

// The button knows only the channel. The request comes from the deletion receiver that SetUp
// attached to the same channel.
TEST_F(AccountRequestsTest, TheDeleteButtonRaisesTheChannelWithAnEmptyRecord) {
  SignIn();
  auto* button = Make<DeleteUserAndRaiseEvent>(
      [this](DeleteUserAndRaiseEvent& b) { b.deleteUserRequestEventChannel = deleteChannel; });
  button->DeleteUser();
  ASSERT_EQ(transport->requests().size(), 1u);
  EXPECT_EQ(transport->lastRequest().body, "");
}

TEST_F(AccountRequestsTest, AChannelNobodyHearsOnlyWarns) {
  // Receivers hear their channels only while enabled.
  for (engine::Component* c : std::vector<engine::Component*>{emailLogin, usernameLogin, registration, reset, deletion})
    c->SetEnabled(false);
  // Registration and deletion would send nothing without a token anyway. Signing in leaves the
  // disabled receivers as the only reason for the empty record.
  SignIn();
  emailChannel->RaiseEvent({"kid@school.test", "hunter22"});
  usernameChannel->RaiseEvent({"kid01", "hunter22"});
  registerChannel->RaiseEvent(Registration());
  resetChannel->RaiseEvent({"kid@school.test"});
  deleteChannel->RaiseEvent({});
  EXPECT_TRUE(transport->requests().empty());
  // Collects every warning, not just the expected ones, so an extra or missing line fails the
  // test. The order follows the raises, and both login channels use the same text.
  std::vector<std::string> warnings;
  for (const auto& e : engine::Log::Captured())
    if (e.level == engine::LogLevel::Warning) warnings.push_back(e.message);
  EXPECT_EQ(warnings, (std::vector<std::string>{"A login request was raised but not invoked.",
                                                "A login request was raised but not invoked.",
                                                "A register request was raised but not invoked.",
                                                "A reset password request was raised but not invoked.",
                                                "A delete request was raised but not invoked."}));
}

TEST_F(AccountRequestsTest, TwoRaisesSendTwoRequestsAndBothAnswersArrive) {
  // Answers are handed out in the order they were queued, so the first request gets "one", held
  // back by After(1), and the second gets "two" and overtakes it. The test runs three frames
  // instead of the usual two to leave room for the delay.
  transport->EnqueuePost(Url("/v1/auth/reset-password"), Answer::Json(R"({"error":false,"message":"one"})").After(1));
  transport->EnqueuePost(Url("/v1/auth/reset-password"), Answer::Json(R"({"error":false,"message":"two"})"));
  resetChannel->RaiseEvent({"a@school.test"});
  resetChannel->RaiseEvent({"b@school.test"});
  Frames(3);
  // Neither answer is lost when a second request starts while the first is still waiting.
  EXPECT_EQ(events, (std::vector<std::string>{"reset:two", "reset:one"}));
}

}  // namespace
