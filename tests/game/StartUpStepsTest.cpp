// The online start-up as the app controller runs it: a step that fails
// hears it from its own request, in the frame the answer comes, and offers
// "Try again".
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/ui/Text.h"
#include "engine/web/ScriptedTransport.h"
#include "engine/web/WebSystem.h"
#include "tests/game/ShellTestSupport.h"
#include "ui/shell/HCUIManager.h"
#include "ui/shell/StartUpBackdrop.h"

namespace {

using Answer = engine::ScriptedTransport::Answer;

constexpr const char* kSignInUrl = "http://127.0.0.1:8470/v1/auth/anonymous-signin";
constexpr const char* kConfigUrl = "http://127.0.0.1:8470/v1/economy/get-game-configs";

class StartUpStepsTest : public shell_test::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Orvane::Common::UI::HCUIManager::IsOfflineVersion = false;
    engine::Application::SetReachabilityOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    transport = std::make_shared<engine::ScriptedTransport>();
    engine::WebSystem::SetTransport(transport);
  }
  void TearDown() override {
    engine::Application::ClearReachabilityOverride();
    ShellTest::TearDown();
  }
  // Runs frames until a request to url has gone out; false when none does.
  bool UntilSent(const std::string& url) {
    return FramesUntil([&] {
      for (const auto& r : transport->requests())
        if (r.url == url) return true;
      return false;
    });
  }
  std::string LoadingText() const { return hc()->loadingText ? hc()->loadingText->text : ""; }

  std::shared_ptr<engine::ScriptedTransport> transport;
};

TEST_F(StartUpStepsTest, ARefusedAnonymousSignInOffersTryAgainAsItsAnswerComes) {
  transport->EnqueuePost(kSignInUrl,
                         Answer::Json(R"({"error":true,"message":"Slow down","data":"too_many_attempts"})", 429));
  EnterMenu();
  ASSERT_TRUE(UntilSent(kSignInUrl));
  EXPECT_FALSE(hc()->waitingForRetry());
  Frames(2);  // the answer comes, and its step hears it
  EXPECT_TRUE(hc()->waitingForRetry());
  EXPECT_EQ(LoadingText(), "Authenticating...");
  EXPECT_FALSE(hc()->startUpDone());
}

// From the first frame to the menu the window keeps one colour: the splash,
// the loading screen and the bars beside them; a failure says in a child's
// words what to do.
TEST_F(StartUpStepsTest, TheStartUpKeepsOneColourAndAFailureSaysWhatToDo) {
  world->LoadSceneNow("splash");
  Frames(1);
  ASSERT_TRUE(engine::Screen::backdrop().has_value());
  EXPECT_EQ(*engine::Screen::backdrop(), StartUpBackdrop::kColour);
  transport->EnqueuePost(kSignInUrl, Answer::Json(R"({"error":true,"message":"Down"})", 503));
  EnterMenu();
  ASSERT_TRUE(UntilSent(kSignInUrl));
  Frames(2);
  ASSERT_TRUE(hc()->waitingForRetry());
  ASSERT_TRUE(engine::Screen::backdrop().has_value()) << "the loading screen keeps the colour";
  EXPECT_EQ(*engine::Screen::backdrop(), StartUpBackdrop::kColour);
  auto* hint = world->Find("Try Again Hint");
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->activeInHierarchy());
  EXPECT_EQ(hint->GetComponent<engine::Text>()->text,
            "Can't reach the game server. Check the internet and press Try again.");
  // Once the loading screen goes, the menu's scene gives the bars their colour.
  hc()->loadingScreen->SetActive(false);
  EXPECT_FALSE(engine::Screen::backdrop().has_value());
}

TEST_F(StartUpStepsTest, ARefusedConfigurationOffersTryAgainWithItsReason) {
  transport->EnqueuePost(kSignInUrl, Answer::Json(R"({"error":false,"message":"Signed in","data":{
      "refreshToken":"r1","accessToken":"a1","expirationTime":3600,"isRegisteredUser":false}})"));
  transport->EnqueuePost(kConfigUrl, Answer::Json(R"({"error":true,"message":"Unknown game","data":""})"));
  EnterMenu();
  ASSERT_TRUE(UntilSent(kConfigUrl));
  Frames(2);
  EXPECT_TRUE(hc()->waitingForRetry());
  EXPECT_EQ(LoadingText(), "Unknown game");

  // "Try again" asks once more; an error status fails the same way.
  transport->EnqueuePost(kConfigUrl, Answer::Json(R"({"error":true,"message":"Not here","data":""})", 404));
  hc()->OnTryAgainButtonPress();
  EXPECT_FALSE(hc()->waitingForRetry());
  Frames(3);
  EXPECT_TRUE(hc()->waitingForRetry());
  EXPECT_EQ(LoadingText(), "Failed to load config");
}

// A step whose request is slow is still waiting for it, not failed.
TEST_F(StartUpStepsTest, ASlowAnswerIsWaitedFor) {
  transport->EnqueuePost(kSignInUrl, Answer::Json(R"({"error":true,"message":"No"})", 400).After(120));
  EnterMenu();
  ASSERT_TRUE(UntilSent(kSignInUrl));
  Frames(100);
  EXPECT_FALSE(hc()->waitingForRetry());
  Frames(25);
  EXPECT_TRUE(hc()->waitingForRetry());
}

}  // namespace
