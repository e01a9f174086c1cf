// The real glyphdash-server on a free loopback port, spoken to over HTTP as
// the game speaks to it: forms in, JSON out.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cctype>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "ServerProcess.h"
#include "ServerStores.h"
#include "server/AccessTokenSigner.h"
#include "server/Crypto.h"
#include "server/HttpApi.h"
#include "server/ProfileService.h"
#include "server/ReferralService.h"
#include "server/ResetPage.h"
#include "support/FormEncoding.h"
#include "support/TestWorld.h"

namespace {

using nlohmann::json;
using Fields = std::vector<std::pair<std::string, std::string>>;
using testing_support::FormEncode;
using server_testing::ServerProcess;

constexpr const char* kForm = "application/x-www-form-urlencoded";
// Goes into the server's configuration, into the query of token requests and into the secrets the
// log is searched for. The log therefore has to leave out the key even though it is part of the
// request's URL.
constexpr const char* kApiKey = "test-key-4711";

// The weakest hashing the server accepts, and limits high enough that only the rate-limit test meets them.
std::string TestConfig(const std::string& rateLimits = "") {
  // A non-empty argument replaces the whole set of limits instead of adding to it. A test that
  // passes two limits gets the server's defaults for the others, not the count of 1000 used here.
  return std::string(R"({
    "identity_api_key": ")") +
         kApiKey + R"(",
    "max_body_bytes": 4096,
    "password_hashing": {"time_cost": 2, "memory_kib": 19456, "parallelism": 1},
    "rate_limits": {)" +
         (rateLimits.empty() ? R"(
      "signin_per_address": {"count": 1000, "window_seconds": 600},
      "signin_per_account": {"count": 1000, "window_seconds": 600},
      "reset_per_address": {"count": 1000, "window_seconds": 600},
      "reset_per_account": {"count": 1000, "window_seconds": 600},
      "anonymous_signin_per_address": {"count": 1000, "window_seconds": 600})"
                             : rateLimits) +
         "}}";
}


// Looks the path up in the server's own route table, so the tests follow a route that moves. An
// unknown id is recorded as a failure and answered with "/", which lets the caller carry on to its
// own checks.
std::string PathOf(const std::string& id) {
  for (const auto& route : server::HttpApi::NamedRoutes()) {
    if (route.id == id) return route.path;
  }
  ADD_FAILURE() << "no route for " << id;
  return "/";
}

const std::string kTokenPath = std::string(server::HttpApi::kTokenPath) + "?key=" + kApiKey;

// The subject of an access token, read without checking it.
std::string SubjectOf(const std::string& token) {
  // The token is three parts joined by dots, and the middle one holds the claims. For "aa.bb.cc"
  // the dots are at 2 and 5, so substr(3, 2) gives "bb". A part that does not decode, or claims
  // without "sub", give an empty string.
  auto first = token.find('.');
  auto second = token.find('.', first + 1);
  auto payload = server::Crypto::Base64UrlDecode(token.substr(first + 1, second - first - 1));
  if (!payload) return "";
  return json::parse(*payload).value("sub", "");
}

// What came back for one request. Status 0 means that no answer arrived. The body is a discarded
// JSON value when the text is not JSON, so is_object() is false for it; raw keeps the exact bytes
// for comparing two answers.
struct Answer {
  int status = 0;
  json body;
  std::string raw;
};

// The tokens as they were handed out at sign-in or registration. Later refreshes do not update
// them, which lets a test use an old token on purpose. A default Player has no access token, so
// its requests go out without an Authorization header.
struct Player {
  std::string access;
  std::string refresh;
  std::string id;
};

// Gives each test its own folder and its own server process, and gathers the secrets that pass
// through the helpers. TearDown then searches the server's log for them, so a test built on this
// fixture checks the logging without asking for it.
class ServerEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::MakeTempDir("server");
    secrets_.insert(kApiKey);
  }

  // Stops the server before reading its log, so what it writes while shutting down is searched as
  // well. A test that starts a server must send at least one POST below /v1/, or the check for
  // logged requests fails.
  void TearDown() override {
    if (server_) {
      EXPECT_EQ(server_->Stop(), 0) << "SIGTERM stops the server cleanly";
      const std::string log = server_->Stderr();
      EXPECT_NE(log.find(" POST /v1/"), std::string::npos) << "requests are logged:\n" << log;
      for (const auto& secret : secrets_) {
        EXPECT_EQ(log.find(secret), std::string::npos) << "a token, password or code reached the log: " << secret;
      }
    }
    // The process object goes before its folder does. The error_code form of remove_all does not
    // throw, so a leftover file cannot turn a passed test into a failed one.
    server_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  void StartServer(const std::string& config = TestConfig()) {
    server_ = std::make_unique<ServerProcess>(dir_, config);
    ASSERT_TRUE(server_->Start());
  }

  // Sends one request over a client of its own, so no connection is carried from one call to the
  // next. Any method other than GET and PUT is sent as POST, and the body is not used for GET. A
  // request without an answer is recorded as a failure and gives status 0.
  Answer Send(const std::string& method, const std::string& path, const std::string& body,
              const std::string& contentType, const std::string& bearer = "") {
    httplib::Client client("127.0.0.1", server_->Port());
    httplib::Headers headers;
    if (!bearer.empty()) headers.emplace("Authorization", "Bearer " + bearer);
    httplib::Result r = method == "GET"   ? client.Get(path, headers)
                        : method == "PUT" ? client.Put(path, headers, body, contentType)
                                          : client.Post(path, headers, body, contentType);
    Answer a;
    if (!r) {
      ADD_FAILURE() << method << " " << path << ": no answer (" << httplib::to_string(r.error()) << ")";
      return a;
    }
    a.status = r->status;
    a.raw = r->body;
    // With the last argument false, text that is not JSON gives a discarded value instead of an
    // exception, so an answer in another format can still be examined through raw.
    a.body = json::parse(r->body, nullptr, false);
    // Every token the server hands out is a secret the log must not show.
    const json& b = a.body;
    // Tokens come in two shapes: the token endpoint puts them at the top level with underscores,
    // the account operations put them inside "data" in camel case. Both are collected, whatever
    // the test itself looks at.
    if (b.is_object()) {
      for (const char* key : {"id_token", "access_token", "refresh_token"}) {
        if (b.contains(key) && b[key].is_string()) secrets_.insert(b[key].get<std::string>());
      }
      if (b.contains("data") && b["data"].is_object()) {
        for (const char* key : {"accessToken", "refreshToken"}) {
          if (b["data"].contains(key)) secrets_.insert(b["data"][key].get<std::string>());
        }
      }
    }
    return a;
  }

  Answer Post(const std::string& id, const Fields& fields, const std::string& bearer = "") {
    for (const auto& [name, value] : fields) {
      // Remembered before the request goes out, so a refused password is searched for too. Empty
      // values must stay out: find("") matches at position 0 of any log, and TearDown would fail
      // every time.
      if (name == "password" && !value.empty()) secrets_.insert(value);
    }
    return Send("POST", PathOf(id), FormEncode(fields), kForm, bearer);
  }

  // The refresh token travels in the form and the API key in the query; no bearer token is sent.
  // The token endpoint's answers have no "data" envelope, so ExpectRefusal does not fit them.
  Answer Refresh(const std::string& refreshToken) {
    return Send("POST", kTokenPath, FormEncode({{"grant_type", "refresh_token"}, {"refresh_token", refreshToken}}),
                kForm);
  }

  Player SignInAnonymously() {
    Answer a = Post("auth-anonymous-signin", {{"countryCode", "Europe/Berlin"},
                                              {"timeZoneName", "Central European Standard Time"},
                                              {"timeZoneOffsetInSeconds", "3600000"},
                                              {"game_name", "Glyph Dash"}});
    EXPECT_EQ(a.status, 200) << a.raw;
    // In a refusal "data" is a text code, and indexing into text throws. The early return leaves
    // an empty Player and the failed status check as the outcome.
    if (a.status != 200) return {};
    const json& data = a.body["data"];
    return {data["accessToken"], data["refreshToken"], SubjectOf(data["accessToken"])};
  }

  // Returns the plain answer so that refusals can be tested with it, and leaves p unchanged. The
  // access token of p tells the server which anonymous account to turn into a registered one; the
  // id argument picks one of the two sign-up operations.
  Answer Register(const Player& p, const std::string& username, const std::string& email, const std::string& password,
                  const std::string& id = "auth-signup") {
    return Post(id,
                {{"email", email},
                 {"username", username},
                 {"name", "Sam Racer"},
                 {"password", password},
                 {"age", "11"},
                 {"game_name", "Glyph Dash"},
                 {"referral_code", ""},
                 {"onboarding_reward", ""}},
                p.access);
  }

  // Signs in anonymously and then registers that account. The id from the first step stays valid
  // because registration keeps the account; just the two tokens are replaced by those from the
  // registration's answer.
  Player RegisteredPlayer(const std::string& username, const std::string& email, const std::string& password) {
    Player p = SignInAnonymously();
    Answer a = Register(p, username, email, password);
    EXPECT_EQ(a.status, 200) << a.raw;
    if (a.status == 200) {
      p.access = a.body["data"]["accessToken"];
      p.refresh = a.body["data"]["refreshToken"];
    }
    return p;
  }

  // Fill in exactly one of email and username and leave the other empty. The server refuses a
  // login that names both, and one that names neither.
  Answer Login(const std::string& email, const std::string& username, const std::string& password) {
    return Post("auth-signin",
                {{"email", email}, {"username", username}, {"password", password}, {"game_name", "Glyph Dash"}});
  }

  // Checks the refusal envelope: error is true, message holds some text and data holds the code as
  // a string. The body has to be a JSON object, because value() throws on anything else.
  static void ExpectRefusal(const Answer& a, int status, const std::string& code) {
    EXPECT_EQ(a.status, status) << a.raw;
    EXPECT_EQ(a.body.value("error", false), true) << a.raw;
    EXPECT_FALSE(a.body.value("message", "").empty()) << a.raw;
    EXPECT_EQ(a.body.value("data", ""), code) << a.raw;
  }

  std::filesystem::path dir_;
  std::unique_ptr<ServerProcess> server_;
  // Strings that must not appear in the log. It is a set, so a token or password that passes
  // through several requests is searched for once.
  std::set<std::string> secrets_;
};

TEST_F(ServerEndToEnd, AnonymousSignInCreatesAnAnonymousAccount) {
  StartServer();
  Answer a = Post("auth-anonymous-signin", {{"countryCode", "America/New_York"},
                                            {"timeZoneName", "Eastern Standard Time"},
                                            {"timeZoneOffsetInSeconds", "-18000000"},
                                            {"game_name", ""}});
  ASSERT_EQ(a.status, 200) << a.raw;
  EXPECT_EQ(a.body["error"], false);
  const json& data = a.body["data"];
  EXPECT_EQ(data["isRegisteredUser"], false);
  // Here the lifetime is a number, while the token endpoint gives the same 3600 as text in
  // "expires_in".
  EXPECT_EQ(data["expirationTime"], 3600);
  ASSERT_TRUE(data["accessToken"].is_string() && data["refreshToken"].is_string());

  // Opens the database of the running server from the test process, to see what was stored and not
  // just what was answered.
  auto store = server_testing::OpenStore(*server_);
  auto account = store->FindAccount(SubjectOf(data["accessToken"]));
  ASSERT_TRUE(account);
  EXPECT_FALSE(account->registered);

  EXPECT_NE(SignInAnonymously().id, account->id) << "every sign-in makes its own account";
}

TEST_F(ServerEndToEnd, RegistrationTurnsTheAnonymousAccountIntoARegisteredOneWithItsEarnings) {
  StartServer();
  Player p = SignInAnonymously();
  {
    // Writes the earnings straight into the database, as no race is played here. The braces close
    // this store before the next request is sent.
    auto store = server_testing::OpenStore(*server_);
    store->AddProgress(p.id, {120, 35, 4});
  }
  // The empty Player sends no Authorization header, which is told apart from a bad token: the code
  // is missing_token, not invalid_token.
  ExpectRefusal(Register({}, "RaceFan7", "sam@example.com", "tiger-stripes"), 401, "missing_token");

  Answer a = Register(p, "RaceFan7", "Sam.Racer@Example.com", "tiger-stripes");
  ASSERT_EQ(a.status, 200) << a.raw;
  EXPECT_EQ(a.body["error"], false);
  EXPECT_EQ(a.body["data"]["isRegisteredUser"], true);
  EXPECT_EQ(SubjectOf(a.body["data"]["accessToken"]), p.id) << "the same account, now registered";

  auto store = server_testing::OpenStore(*server_);
  auto account = store->FindAccount(p.id);
  ASSERT_TRUE(account);
  EXPECT_TRUE(account->registered);
  EXPECT_EQ(account->username, "RaceFan7");
  EXPECT_EQ(store->GetProgress(p.id), (server::Progress{120, 35, 4}));
  // rfind with position 0 tests whether the text starts with the prefix. The stored value has to
  // be an Argon2id hash and not the password.
  EXPECT_EQ(account->passwordHash.rfind("$argon2id$", 0), 0u);

  // p still holds the access token from before the registration. It is accepted and leads to the
  // same account, so the refusal is about the account being registered, not about the token.
  ExpectRefusal(Register(p, "Other1", "other@example.com", "tiger-stripes"), 409, "already_registered");
  // Names and addresses are taken without regard to case; the other sign-up
  // operation behaves the same.
  Player q = SignInAnonymously();
  ExpectRefusal(Register(q, "racefan7", "q@example.com", "lion-mane", "v3-sign-up"), 409, "username_taken");
  // A parent's address may be shared by siblings: it is never "taken".
  EXPECT_EQ(Register(q, "Quick9", "SAM.RACER@example.COM", "lion-mane", "v3-sign-up").status, 200);
}

TEST_F(ServerEndToEnd, RegistrationChecksTheSameRulesAsTheGame) {
  StartServer();
  Player p = SignInAnonymously();
  struct Case {
    const char* field;
    const char* value;
    const char* code;
  } cases[] = {
      {"name", "Al", "invalid_name"},
      {"username", "7up", "invalid_username"},
      {"username", "ab", "invalid_username"},
      {"username", "abcdefghijklm", "invalid_username"},
      {"age", "7", "invalid_age"},
      {"age", "15", "invalid_age"},
      {"age", "ten", "invalid_age"},
      {"email", "sam at example.com", "invalid_email"},
      {"password", "five5", "invalid_password"},
  };
  // Each case changes one field of an otherwise good form, so the code in the answer must belong
  // to that field. All cases share one anonymous account; if a bad form were accepted, the account
  // would be registered and the cases after it would get a different refusal.
  for (const auto& c : cases) {
    Fields fields = {{"email", "ok@example.com"},
                     {"username", "Okay1"},
                     {"name", "Sam"},
                     {"password", "long-enough"},
                     {"age", "8"},
                     {"game_name", "Glyph Dash"},
                     {"referral_code", ""},
                     {"onboarding_reward", ""}};
    for (auto& [name, value] : fields) {
      if (name == c.field) value = c.value;
    }
    ExpectRefusal(Post("auth-signup", fields, p.access), 400, c.code);
  }
}

TEST_F(ServerEndToEnd, LoginByEmailOrUserNameIgnoresCaseAndRefusesAWrongPassword) {
  StartServer();
  Player p = RegisteredPlayer("RaceFan7", "Sam.Racer@Example.com", "tiger-stripes");
  struct Case {
    const char* email;
    const char* username;
  } cases[] = {{"Sam.Racer@Example.com", ""}, {"sam.racer@EXAMPLE.COM", ""}, {"", "RaceFan7"}, {"", "rACEfAN7"}};
  for (const auto& c : cases) {
    Answer a = Login(c.email, c.username, "tiger-stripes");
    ASSERT_EQ(a.status, 200) << c.email << c.username << a.raw;
    EXPECT_EQ(a.body["data"]["isRegisteredUser"], true);
    EXPECT_EQ(SubjectOf(a.body["data"]["accessToken"]), p.id);
    EXPECT_EQ(Refresh(a.body["data"]["refreshToken"]).status, 200) << "a login starts a working refresh chain";
  }

  // One letter differs from the real password. The answer to the unknown name is then compared
  // byte for byte with this one, so neither status, code nor wording may tell whether a name
  // exists.
  Answer wrong = Login("", "RaceFan7", "tiger-stripez");
  ExpectRefusal(wrong, 401, "wrong_login");
  Answer unknown = Login("", "Nobody99", "tiger-stripes");
  EXPECT_EQ(unknown.raw, wrong.raw) << "an unknown name is answered like a wrong password";
  ExpectRefusal(Login("not-an-address", "", "tiger-stripes"), 400, "invalid_email");
}

TEST_F(ServerEndToEnd, ResetForAnUnknownAddressIsAnsweredLikeOneForAKnownAddress) {
  StartServer();
  RegisteredPlayer("RaceFan7", "sam@example.com", "tiger-stripes");
  Answer known = Post("auth-reset-password", {{"email", "SAM@example.com"}});
  Answer unknown = Post("auth-reset-password", {{"email", "nobody@example.com"}});
  EXPECT_EQ(known.status, 200);
  EXPECT_EQ(known.body["error"], false);
  EXPECT_EQ(unknown.status, known.status);
  EXPECT_EQ(unknown.raw, known.raw);

  // The answers were the same, so the difference has to be looked for behind them: one outbox row
  // in the database and one message file in the folder beside it. The code belongs in the file
  // alone.
  auto store = server_testing::OpenStore(*server_);
  auto outbox = store->ListOutbox();
  ASSERT_EQ(outbox.size(), 1u) << "only the known address gets a message";
  EXPECT_EQ(outbox[0].recipient, "sam@example.com");
  EXPECT_EQ(outbox[0].kind, "password_reset");
  EXPECT_EQ(outbox[0].body.find("code"), std::string::npos) << "the database keeps no reset code";
  std::vector<std::filesystem::path> messages;
  for (const auto& entry : std::filesystem::directory_iterator(server_->Database().parent_path() / "outbox")) {
    messages.push_back(entry.path());
  }
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].extension(), ".eml");
  std::ifstream in(messages[0]);
  const std::string mail((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(mail.find("To: <sam@example.com>\r\n"), std::string::npos) << mail;
  const auto at = mail.find("code=");
  ASSERT_NE(at, std::string::npos) << mail;
  // Takes the text between "code=" and the end of the line. With "code=" at 100 and the carriage
  // return at 130, it starts at 105 and is 130 - 100 - 5 = 25 characters long.
  std::string code = mail.substr(at + 5, mail.find('\r', at) - at - 5);
  EXPECT_GE(code.size(), 20u);
  secrets_.insert(code);
}

TEST_F(ServerEndToEnd, RefreshReplacesTheRefreshTokenAndARetryGetsAWorkingPairToo) {
  StartServer();
  Player p = SignInAnonymously();

  Answer first = Refresh(p.refresh);
  ASSERT_EQ(first.status, 200) << first.raw;
  // From here the test builds two branches out of one token. p.refresh is used twice and gives
  // lost and next; next leads to third and then to fourth, lost leads to fromLost. Each branch has
  // to keep working although the other one is in use.
  EXPECT_EQ(first.body["expires_in"], "3600") << "the lifetime is decimal text";
  EXPECT_EQ(first.body["user_id"], p.id);
  EXPECT_EQ(first.body["token_type"], "Bearer");
  EXPECT_EQ(first.body["id_token"], first.body["access_token"]);
  const std::string lost = first.body["refresh_token"];
  EXPECT_NE(lost, p.refresh);

  // The first answer was lost on the way: the old token still works.
  Answer second = Refresh(p.refresh);
  ASSERT_EQ(second.status, 200) << second.raw;
  const std::string next = second.body["refresh_token"];
  EXPECT_NE(next, lost);

  // Both answers are good: the device may have kept either.
  Answer third = Refresh(next);
  ASSERT_EQ(third.status, 200) << third.raw;
  Answer fromLost = Refresh(lost);
  ASSERT_EQ(fromLost.status, 200) << fromLost.raw;
  Answer fourth = Refresh(third.body["refresh_token"]);
  ASSERT_EQ(fourth.status, 200) << fourth.raw;

  // The new ID token is a bearer token like any other.
  EXPECT_EQ(Post("auth-delete-user", {}, fourth.body["id_token"]).status, 200);
  Answer gone = Refresh(fromLost.body["refresh_token"]);
  // The token from fromLost had not been used before, so it is refused because the account is gone
  // and not because it was spent.
  EXPECT_EQ(gone.status, 400) << "deleting the account ends its tokens";
  EXPECT_TRUE(gone.body["error"]["message"].is_string()) << gone.raw;
}

TEST_F(ServerEndToEnd, OnePlayersTokenCannotDeleteAnotherPlayer) {
  StartServer();
  Player a = RegisteredPlayer("PlayerA1", "a@example.com", "apple-pie");
  Player b = RegisteredPlayer("PlayerB2", "b@example.com", "banana-split");

  // A's token with B's name written into it, and a token signed with a key
  // that is not the server's.
  const auto firstDot = a.access.find('.');
  const auto secondDot = a.access.find('.', firstDot + 1);
  // The claims are decoded, given B's id and encoded again, while the header and the signature
  // stay A's. The first piece keeps its closing dot and the last one starts with the second dot,
  // so the altered token still has three parts. Its signature no longer matches the claims.
  json claims = json::parse(*server::Crypto::Base64UrlDecode(a.access.substr(firstDot + 1, secondDot - firstDot - 1)));
  claims["sub"] = b.id;
  const std::string altered =
      a.access.substr(0, firstDot + 1) + server::Crypto::Base64UrlEncode(claims.dump()) + a.access.substr(secondDot);
  // This signer works like the server's but has a key of its own. The times put into the token are
  // current, so the signature is what has to give it away.
  server::AccessTokenSigner stranger(std::string(32, 'x'), "glyphdash-server");
  const int64_t now = std::time(nullptr);
  const std::string forged = stranger.Sign({b.id, now, now + 3600});
  for (const std::string& token : {altered, forged, std::string("not-a-token")}) {
    ExpectRefusal(Post("auth-delete-user", {}, token), 401, "invalid_token");
  }

  // A deletes A, whatever the form says.
  Answer deleted = Post("auth-delete-user", {{"user_id", b.id}, {"username", "PlayerB2"}}, a.access);
  // The form named B by id and by user name, yet the account comes from the bearer token. The
  // checks below confirm it: A is gone from the database, B is still there and can log in and
  // refresh.
  ASSERT_EQ(deleted.status, 200) << deleted.raw;
  EXPECT_EQ(deleted.body["error"], false);

  // Asking again (the first answer was lost) does no harm.
  Answer again = Post("auth-delete-user", {}, a.access);
  // The access token of a deleted account is still accepted for this one operation, so a client
  // that missed the first answer gets a success and not an error.
  EXPECT_EQ(again.status, 200) << again.raw;
  EXPECT_EQ(Refresh(a.refresh).status, 400) << "deletion revokes the refresh tokens";
  ExpectRefusal(Login("a@example.com", "", "apple-pie"), 401, "wrong_login");
  {
    auto store = server_testing::OpenStore(*server_);
    EXPECT_FALSE(store->FindAccount(a.id));
    EXPECT_TRUE(store->FindAccount(b.id));
  }
  EXPECT_EQ(Login("", "PlayerB2", "banana-split").status, 200);
  EXPECT_EQ(Refresh(b.refresh).status, 200);
}

TEST_F(ServerEndToEnd, SignInAndResetAreRateLimitedPerAccountAndPerAddress) {
  StartServer(TestConfig(R"(
      "signin_per_account": {"count": 3, "window_seconds": 3600},
      "reset_per_address": {"count": 2, "window_seconds": 3600})"));
  RegisteredPlayer("RaceFan7", "sam@example.com", "tiger-stripes");
  // Three wrong guesses use up the count of 3, so the fourth attempt is refused even though its
  // password is right. It is written in lower case to show that the spelling of the name does not
  // open a new count.
  for (int i = 0; i < 3; ++i) ExpectRefusal(Login("", "RaceFan7", "guess-" + std::to_string(i)), 401, "wrong_login");
  ExpectRefusal(Login("", "racefan7", "tiger-stripes"), 429, "too_many_attempts");
  // The account is counted, whichever way it is named.
  ExpectRefusal(Login("sam@example.com", "", "tiger-stripes"), 429, "too_many_attempts");

  // The limit of 2 counts requests for known and unknown addresses alike. The third is refused
  // although nobody asked for that address before, so it is the sender that is being counted.
  EXPECT_EQ(Post("auth-reset-password", {{"email", "sam@example.com"}}).status, 200);
  EXPECT_EQ(Post("auth-reset-password", {{"email", "nobody@example.com"}}).status, 200);
  ExpectRefusal(Post("auth-reset-password", {{"email", "third@example.com"}}), 429, "too_many_attempts");
}

TEST_F(ServerEndToEnd, OneChildsWrongPasswordsDoNotLockTheSharedAddressButSprayingDoes) {
  StartServer(TestConfig(R"(
      "signin_per_account": {"count": 2, "window_seconds": 3600},
      "signin_per_address": {"count": 4, "window_seconds": 3600})"));
  RegisteredPlayer("MapleFox", "fox@example.com", "maple-leaves");
  RegisteredPlayer("RiverOtter", "otter@example.com", "river-stones");
  RegisteredPlayer("BlueJay", "jay@example.com", "blue-feathers");
  // The account allows 2 failures and the address 4. These two guesses use up the account and half
  // of the address. The six refused attempts after them must not count against the address, or
  // RiverOtter's good logins would be turned away.
  for (int i = 0; i < 2; ++i) ExpectRefusal(Login("", "MapleFox", "guess-" + std::to_string(i)), 401, "wrong_login");
  for (int i = 0; i < 6; ++i) ExpectRefusal(Login("", "MapleFox", "again-and-again"), 429, "too_many_attempts");
  // Sign-ins that work are not counted against the address.
  EXPECT_EQ(Login("", "RiverOtter", "river-stones").status, 200);
  EXPECT_EQ(Login("otter@example.com", "", "river-stones").status, 200);
  // Guessing across accounts spends the address.
  for (int i = 0; i < 2; ++i) ExpectRefusal(Login("", "Ghost" + std::to_string(i), "boo-boo-boo"), 401, "wrong_login");
  // The two Ghost guesses brought the address from 2 to 4. From now on it is refused as a whole: a
  // new name gets 429 and so does BlueJay with the right password.
  ExpectRefusal(Login("", "Ghost9", "boo-boo-boo"), 429, "too_many_attempts");
  ExpectRefusal(Login("", "BlueJay", "blue-feathers"), 429, "too_many_attempts");
}

TEST_F(ServerEndToEnd, BehindATrustedProxyEachClientAddressIsCountedApart) {
  StartServer(R"({"trusted_proxies": ["127.0.0.1"], "password_hashing": {"time_cost": 2, "memory_kib": 19456},
                  "rate_limits": {"signin_per_address": {"count": 1, "window_seconds": 3600}}})");
  auto login = [&](const std::string& forwardedFor) {
    httplib::Client client("127.0.0.1", server_->Port());
    httplib::Headers headers = {{"X-Forwarded-For", forwardedFor}};
    const std::string form = FormEncode({{"username", "Nobody1"}, {"password", "wrong-one"}});
    auto r = client.Post(PathOf("auth-signin"), headers, form, kForm);
    return r ? r->status : 0;
  };
  EXPECT_EQ(login("10.0.0.1"), 401);
  EXPECT_EQ(login("10.0.0.1"), 429);
  EXPECT_EQ(login("10.0.0.1, 10.0.0.2"), 401) << "the address the proxy was reached from counts";
  EXPECT_EQ(login("10.0.0.2"), 429);
}

TEST_F(ServerEndToEnd, SignUpIsRateLimitedPerAccountAndPerAddressAndTakenNamesCount) {
  StartServer(TestConfig(R"(
      "signup_per_account": {"count": 2, "window_seconds": 3600},
      "signup_per_address": {"count": 3, "window_seconds": 3600})"));
  // This registration succeeds and is not charged to the address. With a limit of 3 per address it
  // would otherwise use one, and q's first attempt below would already be refused.
  RegisteredPlayer("MapleFox", "fox@example.com", "maple-leaves");
  Player p = SignInAnonymously();
  ExpectRefusal(Register(p, "MapleFox", "new@example.com", "long-enough"), 409, "username_taken");
  ExpectRefusal(Register(p, "maplefox", "other@example.com", "long-enough"), 409, "username_taken");
  // p has used its 2 attempts on taken names, so even a free name is refused. This refusal does
  // not count against the address, which stands at 2 until q's taken name makes it 3.
  ExpectRefusal(Register(p, "ThirdFox", "third@example.com", "long-enough"), 429, "too_many_attempts");
  Player q = SignInAnonymously();
  ExpectRefusal(Register(q, "MapleFox", "q@example.com", "long-enough"), 409, "username_taken");
  // Three taken names from one address spend it.
  ExpectRefusal(Register(q, "FreshFox", "fresh@example.com", "long-enough"), 429, "too_many_attempts");
}

TEST_F(ServerEndToEnd, RequestsThatCannotBeParsedGetAnEnvelopeAndA4xxFromEveryEndpoint) {
  StartServer();
  Player p = SignInAnonymously();
  // One faulty request. The defaults describe a form sent by POST, so a case spells out a content
  // type or a method just where that is the fault.
  struct Bad {
    std::string what;
    std::string body;
    std::string contentType = kForm;
    std::string method = "POST";
  };
  // Faults in the request itself, tried on all the endpoints below. Several bodies carry fields of
  // the account operations and of the token endpoint together, so the same fault is present
  // wherever the body is sent. The oversized one has 5009 bytes against the configured limit of
  // 4096.
  const std::vector<Bad> everywhere = {
      {"broken JSON", R"({"email": "a@example.com", )", "application/json"},
      {"a JSON object instead of a form", R"({"email":"a@example.com","password":"secret12"})", "application/json"},
      {"a bad escape", "email=%ZZ&password=secret12&grant_type=refresh_token"},
      {"a cut escape", "password=secret12&email=abc%4"},
      {"a field twice", "email=a%40b.co&email=c%40d.co&username=&password=secret12&grant_type=x&grant_type=y"},
      {"text that is not UTF-8", "email=%FF%FE&username=%C3%28&password=%FF%FF%FF%FF%FF%FF&grant_type=%FF"},
      {"a NUL byte", "email=a%00b&password=secret%0012&grant_type=refresh%00"},
      {"multipart", "--x\r\nContent-Disposition: form-data; name=\"email\"\r\n\r\na@b.co\r\n--x--\r\n",
       "multipart/form-data; boundary=x"},
      {"plain text", "hello", "text/plain"},
      {"a body over the size limit", "password=" + std::string(5000, 'a')},
      {"GET", "", "", "GET"},
      {"PUT", "email=a%40b.co", kForm, "PUT"},
  };
  // Faults in the fields of one operation: the form can be read, but something is missing,
  // contradictory or out of range. 99999999999 does not fit in 32 bits and 1e999 is beyond a
  // double. Deletion needs no fields, so it has no cases of its own.
  const std::vector<std::pair<std::string, std::vector<Bad>>> perEndpoint = {
      {"auth-anonymous-signin",
       {{"no fields", ""},
        {"no offset", "countryCode=X&timeZoneName=Y&game_name=G"},
        {"an offset that is text", "countryCode=X&timeZoneName=Y&timeZoneOffsetInSeconds=abc&game_name=G"},
        {"an offset past any number", "countryCode=X&timeZoneName=Y&timeZoneOffsetInSeconds=1e999&game_name=G"},
        {"an overlong time zone",
         "countryCode=" + std::string(300, 'x') + "&timeZoneName=Y&timeZoneOffsetInSeconds=0"}}},
      {"auth-signin",
       {{"no fields", ""},
        {"no password", "email=a%40b.co&username=&game_name=G"},
        {"neither e-mail nor user name", "email=&username=&password=secret12"},
        {"both e-mail and user name", "email=a%40b.co&username=Bob123&password=secret12"}}},
      {"auth-signup",
       {{"no fields", ""},
        {"no age", "email=a%40b.co&username=Bob123&name=Bob&password=secret12"},
        {"an age past 32 bits", "email=a%40b.co&username=Bob123&name=Bob&password=secret12&age=99999999999"}}},
      {"v3-sign-up", {{"no fields", ""}, {"no password", "email=a%40b.co&username=Bob123&name=Bob&age=9"}}},
      {"auth-reset-password", {{"no fields", ""}, {"a misspelt field", "mail=a%40b.co"}}},
      {"auth-delete-user", {}},
  };

  // Sends one faulty request and checks the status range and the shape of the error. A failed
  // ASSERT leaves just this lambda, so the cases after it still run, and SCOPED_TRACE adds the
  // path and the case to the failure message.
  auto check = [&](const std::string& path, const Bad& bad, const std::string& bearer) {
    SCOPED_TRACE(path + ": " + bad.what);
    Answer a = Send(bad.method, path, bad.body, bad.contentType, bearer);
    EXPECT_GE(a.status, 400) << a.raw;
    EXPECT_LT(a.status, 500) << a.raw;
    ASSERT_TRUE(a.body.is_object()) << a.raw;
    // A prefix test, so the token path is recognised with and without its query. Its error is an
    // object with a message; on the other paths error is true, with message and data beside it.
    if (path.rfind(server::HttpApi::kTokenPath, 0) == 0) {
      ASSERT_TRUE(a.body["error"].is_object()) << a.raw;
      EXPECT_TRUE(a.body["error"]["message"].is_string()) << a.raw;
    } else {
      EXPECT_EQ(a.body["error"], true) << a.raw;
      EXPECT_TRUE(a.body["message"].is_string() && !a.body["message"].get<std::string>().empty()) << a.raw;
      EXPECT_TRUE(a.body["data"].is_string()) << a.raw;
    }
  };
  // A good access token goes along, so the fault in the request has to be the reason for the
  // refusal. That includes deletion: if one of these requests got through, the account would be
  // gone and the refresh at the end of the test would fail.
  for (const auto& [id, own] : perEndpoint) {
    for (const auto& bad : everywhere) check(PathOf(id), bad, p.access);
    for (const auto& bad : own) check(PathOf(id), bad, p.access);
  }
  for (const auto& bad : everywhere) check(kTokenPath, bad, "");
  const std::vector<Bad> refreshes = {{"no fields", ""},
                                      {"another grant type", "grant_type=password&refresh_token=abc"},
                                      {"no refresh token", "grant_type=refresh_token"},
                                      {"an unknown refresh token", "grant_type=refresh_token&refresh_token=abc"}};
  for (const auto& bad : refreshes) check(kTokenPath, bad, "");
  // The refresh token sent with these is good, so the key is what must be refused: once it is
  // missing, once wrong, and once it has an escape that cannot be decoded.
  for (const std::string& path : {std::string(server::HttpApi::kTokenPath), std::string("/v1/token?key=wrong"),
                                  std::string("/v1/token?key=%ZZ")}) {
    check(path, {"the wrong key", FormEncode({{"grant_type", "refresh_token"}, {"refresh_token", p.refresh}})}, "");
  }
  for (const char* id : {"auth-signup", "v3-sign-up", "auth-delete-user"}) {
    check(PathOf(id), {"no token", ""}, "");
  }
  check("/v1/nothing-here", {"an unknown path", ""}, "");

  // Still standing, and the refresh token that the wrong keys carried is intact.
  EXPECT_EQ(SignInAnonymously().access.empty(), false);
  EXPECT_EQ(Refresh(p.refresh).status, 200);
}

TEST(ServerApiTable, TheFileForTheGamesSettingsListsTheServersRoutes) {
  std::ifstream in(std::string(GLYPHDASH_SOURCE_DIR) + "/server/api-table.json");
  ASSERT_TRUE(in);
  json table = json::parse(in);
  std::vector<std::tuple<std::string, std::string, int>> inFile;
  for (const auto& entry : table["paths"]) inFile.emplace_back(entry["id"], entry["uri"], entry["method"]);
  std::vector<std::tuple<std::string, std::string, int>> served;
  for (const auto& route : server::HttpApi::NamedRoutes()) served.emplace_back(route.id, route.path, route.method);
  // Compares the lists in order, so the file must hold the same routes with the same paths and
  // methods, in the order in which the server lists them.
  EXPECT_EQ(inFile, served);
  EXPECT_EQ(table["refreshTokenPath"], server::HttpApi::kTokenPath);
}

TEST(ServerBinary, RefusesABadConfigurationWithExitCodeTwo) {
  auto dir = testing_support::MakeTempDir("server-config");
  {
    // 3000 is below the minimum lifetime of 3300. Start has to fail, the process has to end by
    // itself with code 2, and its error output has to name the setting. The braces end the process
    // object before the folder is removed.
    ServerProcess process(dir, R"({"access_token_lifetime_seconds": 3000})");
    EXPECT_FALSE(process.Start());
    EXPECT_EQ(process.Wait(), 2);
    EXPECT_NE(process.Stderr().find("access_token_lifetime_seconds"), std::string::npos) << process.Stderr();
  }
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// ---- families: siblings, reset by the outbox, referral codes, deletion ----

class FamilyEndToEnd : public ServerEndToEnd {
 protected:
  // The message folder lies beside the database file, in the same folder.
  std::filesystem::path Outbox() const { return server_->Database().parent_path() / "outbox"; }

  // The link of the newest reset message to `to`.
  std::string ResetLink(const std::string& to) {
    // Reads every message in the outbox and keeps the link from the newest one addressed to `to`.
    // Newest means the greatest file name compared as text, so the names have to sort in the order
    // of writing. Without a matching message the link stays empty.
    std::string newest, link;
    for (const auto& entry : std::filesystem::directory_iterator(Outbox())) {
      std::ifstream in(entry.path());
      const std::string mail((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (mail.find("To: <" + to + ">") == std::string::npos || entry.path().filename().string() < newest) continue;
      newest = entry.path().filename().string();
      auto at = mail.find("http://");
      link = mail.substr(at, mail.find('\r', at) - at);
    }
    // The code gives access to an account like a password does, so it joins the secrets before the
    // test sends it to the server in a URL.
    if (auto code = link.find("code="); code != std::string::npos) secrets_.insert(link.substr(code + 5));
    return link;
  }

  // The referral endpoint takes the access token inside its JSON body and not in an Authorization
  // header, so no bearer is passed to Send.
  Answer SendReferral(const std::string& token, const std::string& code) {
    return Send("POST", server::ReferralService::kPath, json({{"token", token}, {"referralCode", code}}).dump(),
                "application/json");
  }

  // Returns the result as text, so counts are compared with "0" or "1" and not with numbers.
  std::string Query(const std::string& sql) { return server_testing::QueryText(*server_, sql); }
};

TEST_F(FamilyEndToEnd, SiblingsShareTheirParentsAddressAndTheirPasswordsTellThemApart) {
  StartServer();
  Player mia = RegisteredPlayer("Mia2015", "parent@example.com", "mia-secret");
  Player leo = RegisteredPlayer("Leo2013", "Parent@Example.com", "leo-secret");
  Answer asMia = Login("parent@example.com", "", "mia-secret");
  ASSERT_EQ(asMia.status, 200) << asMia.raw;
  EXPECT_EQ(SubjectOf(asMia.body["data"]["accessToken"]), mia.id);
  Answer asLeo = Login("PARENT@example.com", "", "leo-secret");
  EXPECT_EQ(SubjectOf(asLeo.body["data"]["accessToken"]), leo.id);

  // An address with accounts but no matching password, an unknown name and an unknown address must
  // all give the same bytes, so an answer does not show whether a family is registered.
  Answer wrong = Login("parent@example.com", "", "nobody-knows");
  ExpectRefusal(wrong, 401, "wrong_login");
  EXPECT_EQ(wrong.body["message"], "Wrong e-mail, user name or password");
  EXPECT_EQ(Login("", "Nobody99", "nobody-knows").raw, wrong.raw);
  EXPECT_EQ(Login("nobody@example.com", "", "nobody-knows").raw, wrong.raw);

  // Two siblings with one password: only the user name can tell.
  RegisteredPlayer("Ava2016", "parent@example.com", "mia-secret");
  // Mia and Ava now share both address and password, so the login fits two accounts. The server
  // asks for the user name instead of picking one; this answer appears only after a right
  // password, as wrong ones got wrong_login above.
  ExpectRefusal(Login("parent@example.com", "", "mia-secret"), 409, "username_needed");
  EXPECT_EQ(SubjectOf(Login("", "mia2015", "mia-secret").body["data"]["accessToken"]), mia.id);
}

TEST_F(FamilyEndToEnd, TheResetLinkSetsANewPasswordOnceAndSignsTheOldSessionsOut) {
  StartServer();
  Player p = RegisteredPlayer("RaceFan7", "sam@example.com", "old-password");
  Answer login = Login("", "RaceFan7", "old-password");
  // Registration and this login each started a session of their own. Both refresh tokens are tried
  // after the reset, to show that it ends more than the latest session.
  const std::string oldRefresh = login.body["data"]["refreshToken"];
  ASSERT_EQ(Post("auth-reset-password", {{"email", "sam@example.com"}}).status, 200);
  const std::string link = ResetLink("sam@example.com");
  const std::string path = link.substr(link.find('/', 7));
  ASSERT_EQ(path.rfind(std::string(server::AccountService::kResetPagePath) + "?code=", 0), 0u) << link;

  httplib::Client client("127.0.0.1", server_->Port());
  auto page = client.Get(path);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  // The page's own URL carries the reset code. The no-referrer policy keeps browsers from passing
  // that URL on to other sites, and DENY keeps the page out of frames.
  EXPECT_EQ(page->get_header_value("Content-Security-Policy"), server::ResetPage::kContentSecurityPolicy);
  EXPECT_EQ(page->get_header_value("Referrer-Policy"), "no-referrer");
  EXPECT_EQ(page->get_header_value("X-Frame-Options"), "DENY");
  EXPECT_EQ(page->body.find("<script"), std::string::npos);
  EXPECT_NE(page->body.find("type=\"password\""), std::string::npos);

  const std::string code = path.substr(path.find("code=") + 5);
  // Posts the form as the page would, with the code in the body and no bearer token. The new
  // password goes into the secrets here because the request does not pass through Post.
  auto submit = [&](const std::string& password, const std::string& again) {
    secrets_.insert(password);
    return client.Post(server::AccountService::kResetPagePath,
                       FormEncode({{"code", code}, {"password", password}, {"confirmation", again}}), kForm);
  };
  // The two entries differ in the last letter. The refusal must not use up the code: the form
  // comes back with it, the old password still works, and the same code succeeds in the next step.
  auto mismatch = submit("new-password", "new-passwort");
  EXPECT_EQ(mismatch->status, 400);
  EXPECT_NE(mismatch->body.find("name=\"code\""), std::string::npos) << "the form stays for another try";
  EXPECT_EQ(Login("", "RaceFan7", "old-password").status, 200) << "nothing changed yet";

  auto done = submit("new-password", "new-password");
  EXPECT_EQ(done->status, 200) << done->body;
  ExpectRefusal(Login("", "RaceFan7", "old-password"), 401, "wrong_login");
  EXPECT_EQ(Login("", "RaceFan7", "new-password").status, 200);
  EXPECT_EQ(Refresh(oldRefresh).status, 400) << "every old session is signed out";
  EXPECT_EQ(Refresh(p.refresh).status, 400);
  // The code was spent by the successful change. The login after this shows that the refused
  // attempt left the password from the first change in place.
  EXPECT_EQ(submit("third-password", "third-password")->status, 400) << "a link works once";
  EXPECT_EQ(Login("", "RaceFan7", "new-password").status, 200);
}

TEST_F(FamilyEndToEnd, AReferralCodeCreditsBothPlayersOnceAndNeverFailsARegistration) {
  StartServer();
  Player friendly = RegisteredPlayer("Friend1", "f@example.com", "friend-pass");
  // The route id has to be written exactly as the route table has it, or PathOf reports a failure
  // and the request goes to "/".
  auto profile = Send("GET", PathOf("profile-get-profle-details"), "", "", friendly.access);
  const std::string code = profile.body["data"]["referralCode"];
  ASSERT_EQ(code.size(), 10u) << profile.raw;

  Player me = SignInAnonymously();
  std::string typed = "  " + code + " ";
  // The code is typed in lower case with spaces around it, to show that the server evens out both.
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char can hold.
  for (auto& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  Answer first = SendReferral(me.access, typed);
  ASSERT_EQ(first.status, 200) << first.raw;
  EXPECT_EQ(first.body, json({{"tokariEarned", 50}}));
  auto store = server_testing::OpenStore(*server_);
  EXPECT_EQ(store->GetProgress(me.id).tokari, 50);
  EXPECT_EQ(store->GetProgress(friendly.id).tokari, 50);

  // Each case breaks one rule and has its own status. "GD00000000" has the length of a real code,
  // 10 characters, but belongs to nobody, so it gives 404 rather than 400. Errors here carry their
  // text in "error" itself, unlike the envelope of the account operations.
  struct Case {
    const char* what;
    std::string token, code;
    int status;
  } cases[] = {{"twice", me.access, code, 409},
               {"own code", friendly.access, code, 400},
               {"unknown code", SignInAnonymously().access, "GD00000000", 404},
               {"empty code", me.access, "   ", 400},
               {"a forged token", "not-a-token", code, 401}};
  for (const auto& c : cases) {
    Answer a = SendReferral(c.token, c.code);
    EXPECT_EQ(a.status, c.status) << c.what << ": " << a.raw;
    EXPECT_TRUE(a.body["error"].is_string()) << c.what << ": " << a.raw;
  }
  EXPECT_EQ(store->GetProgress(friendly.id).tokari, 50) << "a refusal credits nobody";

  // At registration: a good code counts, a bad one or an unknown reward is dropped.
  Player joiner = SignInAnonymously();
  Answer joined = Post("v3-sign-up",
                       {{"email", "j@example.com"}, {"username", "Joiner1"}, {"name", "Joiner1"},
                        {"password", "joiner-pass"}, {"age", "9"}, {"game_name", "Glyph Dash"},
                        {"referral_code", code}, {"onboarding_reward", std::string(500, 'x')}},
                       joiner.access);
  EXPECT_EQ(joined.status, 200) << joined.raw;
  EXPECT_EQ(store->GetProgress(joiner.id).tokari, 50);
  // The code given at sign-up already counted as this account's one referral, so sending it again
  // by the referral endpoint is a conflict.
  EXPECT_EQ(SendReferral(joined.body["data"]["accessToken"], code).status, 409) << "one referral per account";
  Player other = SignInAnonymously();
  Answer bad = Post("auth-signup",
                    {{"email", "o@example.com"}, {"username", "Other12"}, {"name", "Other"}, {"password", "other-pass"},
                     {"age", "10"}, {"referral_code", "NOPE"}, {"onboarding_reward", "No such reward"}},
                    other.access);
  // An unusable code and an unknown reward do not stand in the way of signing up; both come from
  // optional fields.
  EXPECT_EQ(bad.status, 200) << bad.raw;
}

TEST_F(FamilyEndToEnd, HobbiesAndTheFavouriteGameComeFromTheGamesTiles) {
  StartServer();
  Player p = RegisteredPlayer("Tiles1", "t@example.com", "tiles-pass");
  auto hobbies = [&](const std::string& list) { return Post("profile-set-hobbies", {{"hobbies", list}}, p.access); };
  Answer ok = hobbies("drawing,CHESS,Music");
  ASSERT_EQ(ok.status, 200) << ok.raw;
  EXPECT_EQ(ok.body["data"]["hobbies"], json({"Drawing", "Chess", "Music"})) << "kept as the tiles spell them";
  // Four ways to be refused: more than three hobbies, one that is not a tile, the same one twice,
  // and a known name wrapped in markup. The last shows that the whole entry has to match, not a
  // part of it.
  for (const char* bad : {"Drawing,Chess,Music,Reading", "Drawing,Hacking", "Drawing,Drawing", "<b>Drawing</b>"}) {
    EXPECT_EQ(hobbies(bad).status, 400) << bad;
  }
  EXPECT_EQ(Post("profile-set-favourite-game", {{"game", "word woods"}}, p.access).body["data"]["game"], "Word Woods");
  EXPECT_EQ(Post("profile-set-favourite-game", {{"game", "Minecraft"}}, p.access).status, 400);

  // The tiles of the game's pickers are these lists.
  std::ifstream in(std::string(GLYPHDASH_SOURCE_DIR) + "/assets/data/profile-tiles.json");
  const json tiles = json::parse(in);
  // Compared in order as well as by name, so the server's list and the tiles file have to be
  // changed together.
  EXPECT_EQ(tiles["hobbies"], json(server::ProfileService::HobbyNames()));
  EXPECT_EQ(tiles["games"], json(server::ProfileService::GameNames()));
}

TEST_F(FamilyEndToEnd, DeletionLeavesNoRowOfThePlayer) {
  StartServer();
  Player friendly = RegisteredPlayer("Friend2", "f2@example.com", "friend-pass");
  Player p = RegisteredPlayer("Gone1", "gone@example.com", "gone-pass");
  Post("profile-set-hobbies", {{"hobbies", "Drawing,Chess,Music"}}, p.access);
  auto code = Send("GET", PathOf("profile-get-profle-details"), "", "", friendly.access).body["data"]["referralCode"];
  ASSERT_EQ(SendReferral(p.access, code).status, 200);
  Post("auth-reset-password", {{"email", "gone@example.com"}});
  // This event names the player in three ways: by id, user name and e-mail address. The friend's
  // event after it has none of them, so it shows whether deletion removes too much.
  Send("POST", server::HttpApi::kAddEventPath,
       json({{"event", "race-end"}, {"userID", p.id}, {"username", "Gone1"}, {"email", "gone@example.com"}}).dump(),
       "application/json");
  Send("POST", server::HttpApi::kAddEventPath, json({{"event", "race-end"}, {"userID", friendly.id}}).dump(),
       "application/json");

  ASSERT_EQ(Post("auth-delete-user", {}, p.access).status, 200);
  // Each entry is a table with the column that holds the player's id; the loop completes it to a
  // query such as SELECT COUNT(*) FROM accounts WHERE id = '...'. A new table that refers to
  // players needs an entry here to be covered.
  for (const char* table : {"accounts WHERE id", "progress WHERE account_id", "game_progress WHERE account_id",
                            "refresh_tokens WHERE account_id", "password_resets WHERE account_id",
                            "outbox WHERE account_id", "referral_codes WHERE account_id",
                            "referrals WHERE referred_id", "referrals WHERE referrer_id"}) {
    EXPECT_EQ(Query(std::string("SELECT COUNT(*) FROM ") + table + " = '" + p.id + "'"), "0") << table;
  }
  // Documents are searched as text, so the name, the id or the address counts wherever in the
  // document it stands.
  EXPECT_EQ(Query("SELECT COUNT(*) FROM analytics_events WHERE document LIKE '%Gone1%' OR document LIKE '%" + p.id +
                  "%' OR document LIKE '%gone@example.com%'"),
            "0");
  EXPECT_EQ(Query("SELECT COUNT(*) FROM analytics_events"), "1") << "other players' documents stay";
  EXPECT_EQ(Refresh(p.refresh).status, 400);
  EXPECT_EQ(Post("auth-delete-user", {}, p.access).status, 200) << "deleting twice does no harm";
}

TEST_F(FamilyEndToEnd, TheNewRoutesAnswerBadInputWithA4xxAndKeepSecretsOutOfTheLog) {
  StartServer();
  Player p = RegisteredPlayer("Safe1", "safe@example.com", "safe-pass");
  httplib::Client client("127.0.0.1", server_->Port());
  const std::string page = server::AccountService::kResetPagePath;
  struct Case {
    const char* what;
    std::string method, path, body, type;
  } cases[] = {
      {"page without code", "GET", page, "", ""},
      {"page with a huge code", "GET", page + "?code=" + std::string(3000, 'a'), "", ""},
      {"submit not a form", "POST", page, "{}", "application/json"},
      {"submit without code", "POST", page, "password=abcdefg&confirmation=abcdefg", kForm},
      {"submit with a bad form", "POST", page, "code=%ZZ", kForm},
      {"submit with an unknown code", "POST", page, "code=abc&password=abcdefg&confirmation=abcdefg", kForm},
      {"submit a short password", "POST", page, "code=abc&password=abc&confirmation=abc", kForm},
      {"referral not json", "POST", server::ReferralService::kPath, "token=x", kForm},
      {"referral broken json", "POST", server::ReferralService::kPath, "{", "application/json"},
      {"referral a list", "POST", server::ReferralService::kPath, "[1]", "application/json"},
      {"referral a number code", "POST", server::ReferralService::kPath,
       json({{"token", p.access}, {"referralCode", 5}}).dump(), "application/json"},
      {"referral a long code", "POST", server::ReferralService::kPath,
       json({{"token", p.access}, {"referralCode", std::string(500, 'A')}}).dump(), "application/json"},
      {"referral no token", "POST", server::ReferralService::kPath, json({{"referralCode", "GD1"}}).dump(),
       "application/json"},
      {"hobbies not on the list", "POST", PathOf("profile-set-hobbies"), "hobbies=%00", kForm},
  };
  for (const auto& c : cases) {
    // The POST cases carry a valid bearer token, so the hobbies request fails because of its
    // content and not for lack of a sign-in. The page requests by GET need no token and go
    // without.
    auto r = c.method == "GET" ? client.Get(c.path)
                               : client.Post(c.path, {{"Authorization", "Bearer " + p.access}}, c.body, c.type);
    ASSERT_TRUE(r) << c.what;
    EXPECT_GE(r->status, 400) << c.what;
    EXPECT_LT(r->status, 500) << c.what << ": " << r->body;
  }
  // The helpers collect tokens and passwords but not e-mail addresses. Adding the address here
  // makes TearDown search the log for it too; the password is already in the set, and adding it
  // again changes nothing.
  for (const char* secret : {"safe@example.com", "safe-pass"}) secrets_.insert(secret);
}

}  // namespace
