// The front door for calls by full address: the bearer token on every POST,
// the refusal answer without one, and cached pictures on screen elements.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ApiTestSupport.h"
#include "common/api/NetworkRequestHandler.h"
#include "common/api/WebRequest.h"
#include "common/auth/UserAuthenticationToken.h"
#include "engine/platform/Image.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteTable.h"

namespace {

using namespace api_test;
using Orvane::Common::API::NetworkRequestHandler;
using Orvane::Common::API::Texture2D;
using Orvane::Common::Authentication::AuthenticationToken;
using Orvane::Common::Authentication::UserAuthenticationToken;
using Orvane::Common::UI::WebRequest;

// Exercises WebRequest, which posts to full addresses with the holder's access token and loads
// pictures through a cache on disk. The fixture gives it a token holder and the API data before it
// wakes, and SignIn decides what the holder contains. Posts without a token are answered inside
// the call and never reach the transport; the others are answered after frames have run. Pictures
// end up as a file under "images", as a texture for the callback and as a named sprite on the
// element.
const std::string kXp = "https://economy.test/economy/gdh/add-xp";

class BearerWebRequestTest : public ApiTest {
 protected:
  void SetUp() override {
    ApiTest::SetUp();
    holder = world->CreateGameObject("Token")->AddComponent<UserAuthenticationToken>();
    web = Make<WebRequest>([this](WebRequest& w) {
      w.authenticationToken = holder;
      w.apiData = apiData;
    });
  }
  // The token is set in memory only, which is enough because no test here restarts the game. An
  // empty access string stands for a signed-out player, even though the refresh token is still
  // filled in.
  void SignIn(const std::string& access) {
    AuthenticationToken token;
    token.accessToken = access;
    token.refreshToken = "refresh-1";
    holder->SetToken(token);
  }

  UserAuthenticationToken* holder = nullptr;
  WebRequest* web = nullptr;
};

TEST_F(BearerWebRequestTest, WithoutATokenTheCallerGetsTheRefusalAtOnce) {
  // Signed out, and no token holder at all.
  for (bool withHolder : {true, false}) {
    SignIn("");
    // Nothing puts the holder back afterwards, so the round without one has to be the last.
    if (!withHolder) web->authenticationToken = nullptr;
    std::vector<std::string> answers;
    web->PostRequest(kXp, std::string(R"({"xp":10})"), [&](const std::string& a) { answers.push_back(a); });
    web->PostRequest(kXp, Orvane::Common::API::Form{{"xp", "10"}}, [&](const std::string& a) { answers.push_back(a); });
    ASSERT_EQ(answers.size(), 2u) << "within the call";
    for (const auto& a : answers) {
      // The refusal is JSON with the same "error" and "message" fields as the scripted server
      // errors, so a caller can read both in one way.
      auto json = nlohmann::json::parse(a);
      EXPECT_EQ(json["error"], true);
      EXPECT_EQ(json["message"], "Not authorized");
    }
  }
  Frames(3);
  EXPECT_TRUE(transport->requests().empty());
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "IDToken not found"));
}

TEST_F(BearerWebRequestTest, APostCarriesTheBearerTokenAndHandsBackTheBody) {
  SignIn("access-xyz");
  transport->EnqueuePost(kXp, Answer::Json(R"({"error":false,"data":{"xp":110}})"));
  // The body of a 401 goes to the caller unchanged, just like that of a success, so the caller has
  // to look at the "error" field.
  transport->EnqueuePost(kXp, Answer::Json(R"({"error":true,"message":"Token expired"})", 401));
  std::vector<std::string> answers;
  web->PostRequest(kXp, std::string(R"({"xp":10})"), [&](const std::string& a) { answers.push_back(a); });
  web->PostRequest(kXp, Orvane::Common::API::Form{{"xp", "10"}}, [&](const std::string& a) { answers.push_back(a); });
  // No answer is queued for this address. The failed request still calls back, with an empty
  // string, so a caller is not left waiting.
  web->PostRequest("https://down.test/", std::string("{}"), [&](const std::string& a) { answers.push_back(a); });
  EXPECT_TRUE(answers.empty());
  Frames(3);
  EXPECT_EQ(answers, (std::vector<std::string>{R"({"error":false,"data":{"xp":110}})",
                                               R"({"error":true,"message":"Token expired"})", ""}));
  ASSERT_EQ(transport->requests().size(), 3u);
  for (const auto& r : transport->requests()) {
    EXPECT_EQ(r.headers, (engine::HttpHeaders{{"authorization", "Bearer access-xyz"}}));
  }
  EXPECT_EQ(transport->requests()[0].contentType, "application/json");
  EXPECT_EQ(transport->requests()[1].contentType, "application/x-www-form-urlencoded");
  EXPECT_FALSE(LogMentions("access-xyz"));
}

TEST_F(BearerWebRequestTest, APictureFillsTheCacheAndTheSecondLoadIsAnsweredInTheSameFrame) {
  const std::string url = "https://cdn.test/box.png";
  // Three by two pixels at four bytes each make 24 bytes. PNG is lossless, so the decoded picture
  // can be compared with these pixels exactly.
  engine::platform::Image pixels{3, 2, std::vector<std::uint8_t>(3 * 2 * 4, 200)};
  transport->EnqueueGet(url, Answer::Ok(*engine::platform::EncodePng(pixels)));
  // This load has to finish first, because it puts the file in the cache. The file is named by the
  // MD5 of the address, so the same address finds it again.
  web->LoadImage(url, nullptr);  // no element, no callback
  Frames(2);
  EXPECT_TRUE(std::filesystem::exists(dataDir / "images" / NetworkRequestHandler::CreateMD5(url)));

  auto* element = world->CreateGameObject("Reward")->AddComponent<engine::Image>();
  std::optional<Texture2D> got;
  web->LoadImage(
      url, [&](Texture2D t) { got = t; }, element);
  ASSERT_TRUE(got) << "from the cache, within the call";
  EXPECT_EQ(**got, pixels);
  // The sprite's name is derived from the address, and the same name then finds its size and
  // pixels in the sprite table.
  EXPECT_EQ(element->sprite, WebRequest::SpriteNameFor(url));
  auto size = engine::SpriteTable::Size(element->sprite);
  ASSERT_TRUE(size);
  EXPECT_EQ(size->x, 3);
  EXPECT_EQ(size->y, 2);
  // The window draws the sprite from these pixels: there is no asset file.
  auto drawn = engine::SpriteTable::Pixels(element->sprite);
  ASSERT_TRUE(drawn);
  EXPECT_EQ(*drawn, pixels);
  // Still only the request of the first load, so the second one did not touch the network.
  EXPECT_EQ(transport->requests().size(), 1u);
}

TEST_F(BearerWebRequestTest, AnElementGoneBeforeThePictureCameIsLeftAlone) {
  const std::string url = "https://cdn.test/late.png";
  engine::platform::Image pixels{1, 1, {1, 2, 3, 4}};
  // The one-frame delay leaves room to destroy the element while the picture is still on its way.
  transport->EnqueueGet(url, Answer::Ok(*engine::platform::EncodePng(pixels)).After(1));
  auto* element = world->CreateGameObject("Reward")->AddComponent<engine::Image>();
  int calls = 0;
  web->LoadImage(
      url, [&](Texture2D) { ++calls; }, element);
  world->Destroy(element->gameObject());
  Frames(3);
  EXPECT_EQ(calls, 1) << "the callback still gets the picture";
}

}  // namespace
