// The level-end screens in the menu scene: coins counted offline, verified
// online, the advert screen's gauge, bonus and skip link, on a scripted
// transport.
#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "common/auth/UserAuthenticationToken.h"
#include "common/persistence/PrefsManager.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/platform/RecordingRewardedAdvert.h"
#include "engine/ui/Text.h"
#include "engine/web/ScriptedTransport.h"
#include "engine/web/WebSystem.h"
#include "ui/economy/Config.h"
#include "ui/economy/GuageNeedle.h"
#include "ui/economy/LevelCompleteEdUI.h"
#include "ui/economy/LevelCompleteUI.h"
#include "ui/shell/MainMenuUI.h"

namespace {

using namespace Orvane::Common::UI;
using Answer = engine::ScriptedTransport::Answer;
using Orvane::Common::PersistentStorage::PrefsManager;

// The scripted transport matches answers to requests by address, so these must equal what the game
// posts to.
const std::string kVerifyUrl = "http://127.0.0.1:8470/v1/economy/calculate-coins";
const std::string kBonusUrl = "http://127.0.0.1:8470/eds/add-user-coins";

class LevelEnd : public shell_test::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    auto advert = std::make_unique<engine::platform::RecordingRewardedAdvert>();
    // The plain pointer is taken before ownership moves into RewardedAdvert. It serves to count
    // shows and to finish the advert, and must not be used once TearDown has replaced the advert.
    this->advert = advert.get();
    engine::platform::RewardedAdvert::Set(std::move(advert));
    EnterMenu();
  }
  void TearDown() override {
    engine::platform::RewardedAdvert::Set(nullptr);
    // The override is global and would otherwise decide the reachability seen by later tests.
    engine::Application::ClearReachabilityOverride();
    ShellTest::TearDown();
  }
  // The online edition, signed in, on a scripted transport.
  void GoOnline() {
    HCUIManager::IsOfflineVersion = false;
    transport = std::make_shared<engine::ScriptedTransport>();
    engine::WebSystem::SetTransport(transport);
    Orvane::Common::Authentication::AuthenticationToken token;
    token.accessToken = "access-1";
    token.refreshToken = "refresh-1";
    hc()->userAuthenticationToken->SetToken(token);
    Config::commonConfig.game_id = "gdh7Kq2mX9pL4vN8sR1t";
    engine::Application::SetReachabilityOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  }
  LevelCompleteUI* Screen() { return hc()->levelCompleteUI->GetComponent<LevelCompleteUI>(); }
  LevelCompleteEdUI* Advert() { return Screen()->levelCompleteEd; }

  engine::platform::RecordingRewardedAdvert* advert = nullptr;
  std::shared_ptr<engine::ScriptedTransport> transport;
};

TEST_F(LevelEnd, OfflineTwelveItemsAtHalfAndABossTwoEarnThirtySix) {
  PrefsManager::SetCoins(100);
  // The multiplier is a bonus on top of 1: 12 * (1 + 0.5) = 18, times 2 for the boss makes 36,
  // added to the 100 coins already held.
  hc()->LevelComplete(12, 0.5f, 3, 2.0f);
  LevelCompleteUI* s = Screen();
  EXPECT_TRUE(s->gameObject()->activeInHierarchy());
  EXPECT_EQ(s->coinsCaluclationText->text, "12");
  EXPECT_EQ(s->multiplierText->text, " x 1.5");
  EXPECT_EQ(s->bossMultiplierText->text, "x2");
  EXPECT_EQ(s->levelCalculatedCoinText->text, "36");
  EXPECT_EQ(PrefsManager::Coins(), 136);

  struct Case {
    int items;
    float multiplier, boss;
    int coins;
    const char* bossText;
  } cases[] = {{12, 0.5f, 3.0f, 54, "x3"}, {7, 0.5f, 0, 10, ""}, {5, 0, 1.5f, 7, "x1.5"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.items);
    EXPECT_EQ(LevelCompleteUI::OfflineCoins(c.items, c.multiplier, c.boss), c.coins);
    hc()->LevelComplete(c.items, c.multiplier, 1, c.boss);
    EXPECT_EQ(s->bossMultiplierText->text, c.bossText) << "the multiplier used, not always x2";
  }
  // Offline the next step goes straight to the menu.
  s->NextPress();
  EXPECT_FALSE(s->gameObject()->activeInHierarchy());
  EXPECT_FALSE(Advert()->gameObject()->activeInHierarchy());
  EXPECT_TRUE(hc()->mainMenuUI->gameObject()->activeInHierarchy());
}

TEST_F(LevelEnd, AFailedVerificationShowsZerosAndKeepsTheBalance) {
  GoOnline();
  PrefsManager::SetCoins(500);
  transport->EnqueuePost(kVerifyUrl, Answer::Json(R"({"error":true,"message":"no","data":{}})", 400));
  hc()->LevelComplete(12, 0.5f, 3, 0);
  // Checked before a frame has run, while the answer is still outstanding; the frames that follow
  // deliver it.
  EXPECT_TRUE(hc()->waitingScreen->activeSelf());
  Frames(5);
  EXPECT_FALSE(hc()->waitingScreen->activeSelf()) << "the waiting screen always clears";
  EXPECT_EQ(Screen()->levelCalculatedCoinText->text, "0");
  // Online the local count of 18 coins is not used as a fallback: without a verified answer
  // nothing is added.
  EXPECT_EQ(PrefsManager::Coins(), 500);
}

TEST_F(LevelEnd, TheNeedleInRangeTwoAddsFiftyAndSendsUserChoiceThree) {
  GoOnline();
  transport->EnqueuePost(
      kVerifyUrl,
      Answer::Json(
          R"({"error":false,"message":"ok","data":{"coins":530,"multiplier":1.5,"added_coins":30,"boss_multiplier":0}})"));
  hc()->LevelComplete(20, 0.5f, 3, 0);
  Frames(5);
  // The balance is taken from the answer's "coins", while "added_coins" is the 30 shown on the
  // screens.
  EXPECT_EQ(PrefsManager::Coins(), 530);
  EXPECT_EQ(Screen()->multiplierText->text, " x 1.5");
  Screen()->NextPress();
  LevelCompleteEdUI* ed = Advert();
  ASSERT_TRUE(ed->gameObject()->activeInHierarchy());
  EXPECT_EQ(ed->coinsText->text, "30");
  EXPECT_FALSE(ed->nextLevelTextButton->activeSelf());
  Seconds(2.9);
  EXPECT_FALSE(ed->nextLevelTextButton->activeSelf()) << "the skip link waits 3 s";
  // 2.9 s and 0.2 s together pass the 3 s mark, so the link must turn up between the two checks.
  Seconds(0.2);
  EXPECT_TRUE(ed->nextLevelTextButton->activeSelf());

  ed->rewardCoins = {10, 20, 50};
  // Fixed ranges and a fixed angle make the stop predictable: 0 lies between -10 and 10, the range
  // at index 2, whose reward is 50. With the 30 coins earned, the button shows 80.
  ed->guageNeedle->ranges = {{-90, -30}, {-30, -10}, {-10, 10}};
  ed->guageNeedle->SetAngle(0);
  ed->OnEdButtonPress();
  EXPECT_EQ(ed->guageIndex, 2);
  EXPECT_EQ(ed->buttonCoinsText->text, "80");
  EXPECT_EQ(advert->shows, 0);
  Seconds(1.1);
  ASSERT_EQ(advert->shows, 1) << "the advert comes a second after the stop";

  // Queued before the advert finishes, since finishing it is what sends the bonus request.
  transport->EnqueuePost(kBonusUrl, Answer::Json(R"({"error":false,"message":"ok","data":{"coins":580}})"));
  advert->Finish(false);
  Frames(5);
  ASSERT_FALSE(transport->requests().empty());
  const auto& sent = transport->lastRequest();
  EXPECT_EQ(sent.url, kBonusUrl);
  // The service counts the choices from 1, so index 2 is sent as 3.
  EXPECT_EQ(nlohmann::json::parse(sent.body)["user_choice"], 3);
  EXPECT_EQ(nlohmann::json::parse(sent.body)["advert_watched"], false);
  // An advert that was not watched to its end still brings the gauge's bonus.
  EXPECT_EQ(PrefsManager::Coins(), 580);
  EXPECT_EQ(ed->coinsText->text, "80");
  EXPECT_TRUE(ed->nextButton->activeSelf());
  EXPECT_EQ(PrefsManager::Tokari(), 0) << "an advert not watched pays no Tokari";
}

TEST_F(LevelEnd, WithoutReachabilityTheNextStepGoesToTheMenu) {
  GoOnline();
  transport->EnqueuePost(
      kVerifyUrl,
      Answer::Json(
          R"({"error":false,"message":"ok","data":{"coins":30,"multiplier":1.5,"added_coins":30,"boss_multiplier":0}})"));
  hc()->LevelComplete(20, 0.5f, 3, 0);
  Frames(5);
  // The connection goes away after the verification has succeeded, so reachability has to be read
  // when Next is pressed. An advert screen opened now could not have its bonus confirmed.
  engine::Application::SetReachabilityOverride(engine::NetworkReachability::NotReachable);
  Screen()->NextPress();
  EXPECT_FALSE(Advert()->gameObject()->activeInHierarchy());
  EXPECT_FALSE(Screen()->gameObject()->activeInHierarchy());
  EXPECT_TRUE(hc()->mainMenuUI->gameObject()->activeInHierarchy());
}

// The service pays the Tokari with the bonus (so the next profile keeps
// them); its answer's balance is the one kept.
TEST_F(LevelEnd, AWatchedAdvertOpensTheBoxAndPaysFiftyTokari) {
  GoOnline();
  // A starting value of 7 separates the two possible results: the answer's 57 is 7 + 50, already
  // the full balance. Adding another 50 to it on the client would give 107.
  PrefsManager::SetTokari(7);
  transport->EnqueuePost(
      kVerifyUrl,
      Answer::Json(
          R"({"error":false,"message":"ok","data":{"coins":30,"multiplier":1.5,"added_coins":30,"boss_multiplier":0}})"));
  hc()->LevelComplete(20, 0.5f, 3, 0);
  Frames(5);
  Screen()->NextPress();
  Advert()->OnEdButtonPress();
  Seconds(1.1);
  transport->EnqueuePost(kBonusUrl, Answer::Json(R"({"error":false,"message":"ok","data":{"coins":40,"tokari":57}})"));
  advert->Finish(true);
  Frames(2);
  EXPECT_EQ(PrefsManager::Tokari(), 7) << "not before the box has opened and the count-up played";
  // Long enough for the box and the count-up to play through, after which the balance from the
  // answer is stored.
  Seconds(6);
  EXPECT_EQ(nlohmann::json::parse(transport->lastRequest().body)["advert_watched"], true);
  EXPECT_EQ(PrefsManager::Tokari(), 57);
  EXPECT_EQ(PrefsManager::Coins(), 40);
}

}  // namespace
