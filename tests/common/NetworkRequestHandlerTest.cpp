// Named backend operations, raw requests and the picture cache, over the
// scripted transport.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ApiTestSupport.h"
#include "common/api/NetworkRequestHandler.h"
#include "common/auth/LoginNetworkFormData.h"
#include "common/auth/LoginReturnData.h"
#include "engine/core/Files.h"
#include "engine/platform/Image.h"

// Named, not anonymous: the record's JSON functions are only half used.
namespace network_request_handler_test {
// The defaults matter: a member absent from the answer must still read as level 0 and premium
// false.
struct ProfileRecord {
  std::string name;
  int level = 0;
  bool premium = false;
  std::vector<std::string> hobbies;
};
GD_RECORD(ProfileRecord, name, level, premium, hobbies)
}  // namespace network_request_handler_test

namespace {

using namespace api_test;
using network_request_handler_test::ProfileRecord;
using Orvane::Common::API::Headers;
using Orvane::Common::API::NetworkError;
using Orvane::Common::API::NetworkRequestHandler;
using Orvane::Common::API::Texture2D;
using Orvane::Common::Authentication::LoginNetworkFormData;
using Orvane::Common::Authentication::LoginReturnData;

// The scripted transport matches answers by address, so these two must equal the addresses that
// the fixture's apiData holds for "auth-signin" and "profile-get-profle-details". If they drift
// apart, the queued answers are not found and the tests see connection errors.
const std::string kSignin = "https://api.test/v1/auth/signin";
const std::string kProfile = "https://profile.test/details";

// The username is left unset on purpose of the body check: the form test expects it to appear as
// an empty field.
LoginNetworkFormData Login() {
  LoginNetworkFormData data;
  data.email = "kid@school.test";
  data.password = "hunter22";
  data.game_name = "Glyph Dash";
  return data;
}

class NetworkRequestHandlerTest : public ApiTest {
 protected:
  // What one Post delivered: the record or the error, and how many calls.
  struct Outcome {
    int calls = 0;
    std::optional<LoginReturnData> record;
    std::optional<NetworkError> error;
  };
  // The callbacks run frames after this function has returned, when its locals are gone. Each one
  // therefore holds its own reference to the outcome. The handler is a local too, so every test
  // that uses this helper also requires a request to finish after its handler has been destroyed.
  std::shared_ptr<Outcome> PostLogin(const std::string& id, const Headers& headers = {}) {
    auto outcome = std::make_shared<Outcome>();
    NetworkRequestHandler handler(host, apiData);
    handler.Post<LoginNetworkFormData, LoginReturnData>(
        id, Login(),
        [outcome](const LoginReturnData& r) {
          ++outcome->calls;
          outcome->record = r;
        },
        [outcome](const NetworkError& e) {
          ++outcome->calls;
          outcome->error = e;
        },
        headers);
    return outcome;
  }

  // One red and one blue pixel, four RGBA bytes each, so rgba must hold width * height * 4 = 8
  // bytes. The width of 2 is what the cache test looks for after decoding.
  static std::string Png() {
    engine::platform::Image image;
    image.width = 2;
    image.height = 1;
    image.rgba = {255, 0, 0, 255, 0, 0, 255, 255};
    return *engine::platform::EncodePng(image);
  }
};

TEST_F(NetworkRequestHandlerTest, AnIdThatDoesNotFitSendsNothingAndCallsNothing) {
  int calls = 0;
  NetworkRequestHandler handler(host, apiData);
  // A generic lambda, so the same counter serves as success callback for either record type and as
  // error callback.
  auto count = [&calls](const auto&) { ++calls; };
  // A Post to a Get id, unknown ids for both methods, a Get to a Post id and
  // an entry without an address.
  handler.Post<LoginNetworkFormData, LoginReturnData>("profile-get-profle-details", Login(), count, count);
  handler.Post<LoginNetworkFormData, LoginReturnData>("auth-sign-in", Login(), count, count);
  handler.Post<LoginNetworkFormData, LoginReturnData>("no-address", Login(), count, count);
  // The table's id is spelled "profle", so this well-spelled one is unknown, and so is the
  // upper-case one after it. Ids must match exactly, including case.
  handler.Get<ProfileRecord>("profile-get-profile-details", count, count);
  handler.Get<ProfileRecord>("PROFILE-GET-PROFLE-DETAILS", count, count);
  handler.Get<ProfileRecord>("auth-signin", count, count, [&calls](const std::string&) { ++calls; });
  // Callbacks normally arrive in a later frame, so checking the count at once would prove nothing.
  Frames(5);
  EXPECT_TRUE(transport->requests().empty());
  EXPECT_EQ(calls, 0);
}

TEST_F(NetworkRequestHandlerTest, APostSendsTheFormInOrderWithTheHeadersInOrder) {
  transport->EnqueuePost(kSignin, Answer::Json(R"({"error":false,"message":"ok"})"));
  PostLogin("auth-signin", {{"authorization", "Bearer abc"}, {"X-Trace", "7"}});
  ASSERT_EQ(transport->requests().size(), 1u) << "sent within the call";
  const auto& r = transport->lastRequest();
  EXPECT_EQ(r.method, engine::HttpMethod::Post);
  EXPECT_EQ(r.url, kSignin);
  EXPECT_EQ(r.contentType, "application/x-www-form-urlencoded");
  // The fields follow a fixed order and the empty username is still sent. "@" becomes %40 and the
  // space %20 rather than "+", so a change of encoder shows up here.
  EXPECT_EQ(r.body, "email=kid%40school.test&username=&password=hunter22&game_name=Glyph%20Dash");
  EXPECT_EQ(r.headers, (engine::HttpHeaders{{"authorization", "Bearer abc"}, {"X-Trace", "7"}}));
}

TEST_F(NetworkRequestHandlerTest, EveryAnswerGivesExactlyOneCallback) {
  struct Case {
    const char* name;
    std::optional<Answer> answer;  // none: nobody answers (no network)
    bool success;
    std::string message;
    // The HTTP status, or 0 when no HTTP answer arrived at all.
    long code;
  };
  // Success depends on the status and on whether the body reads as a JSON object, not on its
  // "error" member: the "unknown members" case carries error true with status 200 and still yields
  // a record. A 204 is a good status, but its empty body cannot be read, so it ends as a
  // processing error that keeps code 204.
  const std::vector<Case> cases = {
      {"record", Answer::Json(R"({"error":false,"message":"Signed in","data":{"accessToken":"a"}})"), true, "", 200},
      {"missing members", Answer::Json(R"({"message":"only this"})"), true, "", 200},
      {"unknown members", Answer::Json(R"({"extra":[1,2],"error":true})"), true, "", 200},
      {"not JSON", Answer::Ok("<html>gateway</html>"), false, "Data Processing Error", 200},
      {"JSON but not an object", Answer::Json("[1,2,3]"), false, "Data Processing Error", 200},
      {"empty success body", Answer::Status(204), false, "Data Processing Error", 204},
      {"body not taken in", Answer::DataFailure(), false, "Data Processing Error", 200},
      {"server error page", Answer::Status(500, "Internal Server Error"), false, "Protocol Error", 500},
      {"refused connection", Answer::ConnectionFailure(), false, "Connection Error", 0},
      {"no network", std::nullopt, false, "Connection Error", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // With nothing queued the transport has no answer for the address, which is how the "no
    // network" case comes about.
    if (c.answer) transport->EnqueuePost(kSignin, *c.answer);
    auto outcome = PostLogin("auth-signin");
    EXPECT_EQ(outcome->calls, 0) << "never within the call";
    Frames(3);
    EXPECT_EQ(outcome->calls, 1);
    // Fatal, because the block below dereferences the error, which is empty if a record arrived
    // instead.
    ASSERT_EQ(outcome->record.has_value(), c.success);
    if (!c.success) {
      EXPECT_EQ(outcome->error->message, c.message);
      EXPECT_EQ(outcome->error->code, c.code);
      EXPECT_EQ(outcome->error->endpoint, kSignin);
      EXPECT_FALSE(outcome->error->errorPayload.error) << "no envelope in these bodies";
    }
  }
}

TEST_F(NetworkRequestHandlerTest, AMissingMemberKeepsItsDefault) {
  // "level" and "premium" are missing and "colour" belongs to no member. The first two must keep
  // their defaults and the last must be ignored, without turning the answer into an error.
  transport->EnqueueGet(kProfile, Answer::Json(R"({"name":"Ada","hobbies":["chess"],"colour":"red"})"));
  std::optional<ProfileRecord> got;
  NetworkRequestHandler handler(host, apiData);
  handler.Get<ProfileRecord>(
      "profile-get-profle-details", [&](const ProfileRecord& r) { got = r; }, nullptr);
  Frames(2);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->name, "Ada");
  EXPECT_EQ(got->level, 0);
  EXPECT_FALSE(got->premium);
  EXPECT_EQ(got->hobbies, std::vector<std::string>{"chess"});
}

TEST_F(NetworkRequestHandlerTest, ARefusalReachesOnFailAndThenTheLog) {
  const std::string envelope = R"({"error":true,"message":"That password is not right.","data":"wrong_login"})";
  transport->EnqueuePost(kSignin, Answer::Json(envelope, 401));
  std::vector<std::string> order;
  NetworkRequestHandler handler(host, apiData);
  std::optional<NetworkError> error;
  handler.Post<LoginNetworkFormData, LoginReturnData>("auth-signin", Login(), nullptr, [&](const NetworkError& e) {
    error = e;
    // The log is searched at the moment onFail runs. Finding the line already there would record
    // "logged first", so the expected "onFail" proves that the callback comes before the log
    // entry.
    order.push_back(engine::Log::Contains("Protocol Error", true) ? "logged first" : "onFail");
  });
  Frames(2);
  ASSERT_TRUE(error);
  EXPECT_EQ(order, std::vector<std::string>{"onFail"});
  EXPECT_EQ(error->message, "Protocol Error");
  EXPECT_EQ(error->code, 401);
  // The payload keeps the raw body, while errorPayload holds the same text parsed into its three
  // members.
  EXPECT_EQ(error->payload, envelope);
  EXPECT_TRUE(error->errorPayload.error);
  EXPECT_EQ(error->errorPayload.message, "That password is not right.");
  EXPECT_EQ(error->errorPayload.data, "wrong_login");
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "Protocol Error https://api.test/v1/auth/signin 401"));
  EXPECT_FALSE(LogMentions("not right")) << "the body stays out of the log";
  EXPECT_FALSE(LogMentions("hunter22"));
}

TEST_F(NetworkRequestHandlerTest, AFailureIsLoggedAlsoWithoutOnFail) {
  PostLogin("auth-signin");  // nobody answers
  NetworkRequestHandler(host, apiData)
      .Post<LoginNetworkFormData, LoginReturnData>("auth-signin", Login(), nullptr, nullptr);
  Frames(2);
  int lines = 0;
  // Each exact match adds 1. Two posts failed, one with an onFail and one with null callbacks, so
  // a total of 2 means one line per failure, whether or not anyone listens.
  for (const auto& e : engine::Log::Captured()) lines += e.message == "Connection Error " + kSignin + " 0";
  EXPECT_EQ(lines, 2);
}

TEST_F(NetworkRequestHandlerTest, TheLoggedAddressLeavesOutItsQuery) {
  // The entry is added before the handler is used, so that the lookup of "keyed" finds an address
  // with a query. No answer is queued for it, which forces the failure that gets logged.
  apiData->networkAPI.paths.push_back(
      {"keyed", "https://api.test/v1/op?key=abc123", Orvane::Common::API::HTTPMethods::Post});
  PostLogin("keyed");
  Frames(2);
  // The logged address stops before the "?", so the key in the query does not reach the log.
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "Connection Error https://api.test/v1/op 0"));
  EXPECT_FALSE(LogMentions("abc123"));
}

TEST_F(NetworkRequestHandlerTest, GetHandsTheBodyToResultBeforeTheRecordOrTheError) {
  struct Case {
    Answer answer;
    std::string second;
  };
  // The same request is run once with a good answer and once with a 403, since the raw body must
  // come first on both paths.
  for (const Case& c : {Case{Answer::Json(R"({"name":"Ada"})"), "onSuccess"},
                        Case{Answer::Json(R"({"error":true,"message":"no"})", 403), "onFail"}}) {
    transport->EnqueueGet(kProfile, c.answer);
    std::vector<std::string> order;
    NetworkRequestHandler handler(host, apiData);
    handler.Get<ProfileRecord>(
        "profile-get-profle-details", [&](const ProfileRecord&) { order.push_back("onSuccess"); },
        [&](const NetworkError&) { order.push_back("onFail"); },
        [&](const std::string& body) { order.push_back("result:" + body); });
    // The callbacks capture order by reference, so the frames must run inside the loop body while
    // it still exists.
    Frames(2);
    EXPECT_EQ(order, (std::vector<std::string>{"result:" + c.answer.body, c.second}));
    EXPECT_EQ(transport->lastRequest().method, engine::HttpMethod::Get);
    EXPECT_TRUE(transport->lastRequest().body.empty());
  }
}

TEST_F(NetworkRequestHandlerTest, NoCallbackComesOnceTheOwnerIsGone) {
  // The two-frame delay leaves time to destroy the owner while the request is under way. An
  // immediate answer could not show that a pending callback is dropped.
  transport->EnqueuePost(kSignin, Answer::Json(R"({"error":false})").After(2));
  auto outcome = PostLogin("auth-signin");
  world->Destroy(host->gameObject());
  // Five frames run well past the delay, so a callback that was merely late would be counted.
  Frames(5);
  EXPECT_EQ(outcome->calls, 0);

  int calls = 0;
  // A handler without an owner sends nothing at all, which is why the request count below stays at
  // 1.
  NetworkRequestHandler orphan(nullptr, apiData);
  orphan.Post<LoginNetworkFormData, LoginReturnData>(
      "auth-signin", Login(), [&](const auto&) { ++calls; }, [&](const auto&) { ++calls; });
  orphan.Get("https://api.test/raw", [&](const std::string&) { ++calls; });
  Frames(2);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(transport->requests().size(), 1u) << "only the first request went out";
}

TEST_F(NetworkRequestHandlerTest, RawRequestsHandBackTheBodyWhateverTheOutcome) {
  const std::string url = "https://economy.test/add-xp";
  transport->EnqueuePost(url, Answer::Json(R"({"error":false})"));
  transport->EnqueuePost(url, Answer::Json(R"({"error":true})", 404));
  transport->EnqueueGet(url, Answer::Ok("plain"));
  std::vector<std::string> bodies;
  auto keep = [&](const std::string& body) { bodies.push_back(body); };
  NetworkRequestHandler handler(host, apiData);
  // The type of the body picks the encoding: a string goes out unchanged as application/json,
  // while a Form is URL-encoded, turning "a b" into a%20b.
  handler.PostForm(url, std::string(R"({"xp":5})"), keep, Headers{{"authorization", "Bearer t"}});
  handler.PostForm(url, Orvane::Common::API::Form{{"xp", "5"}, {"why", "a b"}}, keep);
  handler.Get(url, keep);
  // No answer is queued for this address. The callback still comes, with an empty body, and that
  // is the last "" in the expected list.
  handler.Get("https://nobody.test/", keep);
  handler.PostForm("", std::string("{}"), keep);
  Frames(3);
  // Five calls give four bodies: the 404 body is handed over like a good one, and the call with
  // the empty address never reaches its callback.
  EXPECT_EQ(bodies, (std::vector<std::string>{R"({"error":false})", R"({"error":true})", "plain", ""}));
  ASSERT_EQ(transport->requests().size(), 4u) << "an empty address sends nothing";
  const auto& json = transport->requests()[0];
  EXPECT_EQ(json.contentType, "application/json");
  EXPECT_EQ(json.body, R"({"xp":5})");
  EXPECT_EQ(json.headers, (engine::HttpHeaders{{"authorization", "Bearer t"}}));
  EXPECT_EQ(transport->requests()[1].body, "xp=5&why=a%20b");
  EXPECT_FALSE(LogMentions("Connection Error")) << "raw requests build no error record";
}

// Text that cannot be read gives the defaults, false and two empty strings. Members are taken one
// by one, so a body with only a message keeps that message. Where "error" is an object instead of
// a boolean, its inner message is not lifted out.
TEST_F(NetworkRequestHandlerTest, ErrorPayloadNeverFails) {
  struct Case {
    std::string text;
    bool error;
    std::string message, data;
  };
  const std::vector<Case> cases = {
      {R"({"error":true,"message":"Too many tries","data":"too_many_attempts"})", true, "Too many tries",
       "too_many_attempts"},
      {R"({"error":{"code":400,"message":"INVALID"}})", false, "", ""},  // the token address's own form
      {R"({"message":"half"})", false, "half", ""},
      {"<html>", false, "", ""},
      {"", false, "", ""},
      {"[]", false, "", ""},
  };
  for (const auto& c : cases) {
    auto p = NetworkRequestHandler::GetErrorPayload(c.text);
    EXPECT_EQ(p.error, c.error) << c.text;
    EXPECT_EQ(p.message, c.message) << c.text;
    EXPECT_EQ(p.data, c.data) << c.text;
  }
  // The flag is printed as "True" with a capital, and the spaces before the commas belong to the
  // expected text.
  EXPECT_EQ(NetworkRequestHandler::GetErrorPayload(cases[0].text).ToString(),
            "error: True , message: Too many tries , data: too_many_attempts");
}

// LoadImage's cache files are named by this digest, so a change in it would orphan pictures
// already stored. The replacement counts characters, not bytes: the two bytes C3 A9 become a
// single "?" and so share the digest of the plain "?" case, and a four-byte character followed by
// "!" hashes like "?!".
TEST_F(NetworkRequestHandlerTest, CreateMD5IsUpperCaseHexOfTheAsciiBytes) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"\xC3\xA9", "D1457B72C3FB323A2671125AEF3EAB5D"},  // one character outside ASCII: "?"
      {"?", "D1457B72C3FB323A2671125AEF3EAB5D"},
      {"\xF0\x9F\x90\xBB!", NetworkRequestHandler::CreateMD5("?!")},  // one character, one "?"
  };
  for (const auto& [input, md5] : cases) EXPECT_EQ(NetworkRequestHandler::CreateMD5(input), md5) << input;
}

TEST_F(NetworkRequestHandlerTest, APictureIsDownloadedOnceAndThenReadFromTheCache) {
  const std::string url = "https://cdn.test/reward.png?v=1";
  transport->EnqueueGet(url, Answer::Ok(Png()));
  std::vector<Texture2D> got;
  NetworkRequestHandler handler(host, apiData);
  handler.LoadImage(url, [&](Texture2D t) { got.push_back(t); });
  EXPECT_TRUE(got.empty());
  Frames(2);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0]->width, 2);
  // The whole address is hashed, query included, so "?v=1" and "?v=2" would be kept as two
  // separate files.
  const auto file = dataDir / "images" / NetworkRequestHandler::CreateMD5(url);
  ASSERT_TRUE(std::filesystem::exists(file));

  handler.LoadImage(url, [&](Texture2D t) { got.push_back(t); });
  ASSERT_EQ(got.size(), 2u) << "answered from the cache within the call";
  // Compares the pictures themselves, not the pointers, since the second one was read back from
  // disk.
  EXPECT_EQ(*got[1], *got[0]);
  EXPECT_EQ(transport->requests().size(), 1u);

  // A damaged cache file is fetched again rather than hiding the picture.
  ASSERT_TRUE(engine::WriteFileAtomic(file, "not a picture"));
  // A second answer has to be queued, because the first was used up by the first download.
  transport->EnqueueGet(url, Answer::Ok(Png()));
  handler.LoadImage(url, [&](Texture2D t) { got.push_back(t); });
  Frames(2);
  EXPECT_EQ(got.size(), 3u);
  // The total of 2 covers the first download and the one after the damage; the read from the cache
  // added none.
  EXPECT_EQ(transport->requests().size(), 2u);
}

TEST_F(NetworkRequestHandlerTest, TwoLoadsDuringTheFirstDownloadBothDownload) {
  const std::string url = "https://cdn.test/a.png";
  // The delay keeps both loads ahead of the first finished download, so neither can find a cache
  // file. Loads under way are not merged, hence two answers are queued and two requests expected.
  transport->EnqueueGet(url, Answer::Ok(Png()).After(1));
  transport->EnqueueGet(url, Answer::Ok(Png()).After(1));
  int calls = 0;
  NetworkRequestHandler handler(host, apiData);
  handler.LoadImage(url, [&](Texture2D) { ++calls; });
  handler.LoadImage(url, [&](Texture2D) { ++calls; });
  Frames(3);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(transport->requests().size(), 2u);
  EXPECT_TRUE(transport->lastRequest().method == engine::HttpMethod::Get);
}

TEST_F(NetworkRequestHandlerTest, AFailedDownloadIsLoggedAndCallsNothing) {
  const std::string url = "https://cdn.test/gone.png?token=abc";
  transport->EnqueueGet(url, Answer::Status(404, "missing"));
  // This one fails differently: the status is good, but the body does not decode as a picture.
  transport->EnqueueGet("https://cdn.test/text.png", Answer::Ok("not a picture"));
  int calls = 0;
  NetworkRequestHandler handler(host, apiData);
  handler.LoadImage(url, [&](Texture2D) { ++calls; });
  handler.LoadImage("https://cdn.test/text.png", [&](Texture2D) { ++calls; });
  // An empty address is dropped before the transport, which is why three loads make only two
  // requests.
  handler.LoadImage("", [&](Texture2D) { ++calls; });
  Frames(3);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "Image download failed: HTTP 404 https://cdn.test/gone.png"));
  EXPECT_FALSE(LogMentions("token=abc"));
  // A failed download must leave no file behind, or a later load could take the error page for a
  // cached picture.
  EXPECT_FALSE(std::filesystem::exists(dataDir / "images" / NetworkRequestHandler::CreateMD5(url)));
  EXPECT_EQ(transport->requests().size(), 2u);
}

}  // namespace
