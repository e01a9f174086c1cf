// The profile: fetching it with the player's token, keeping the last one for
// the app, storing hobbies and the favourite game, and the profile screen's
// InitializeProfile.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/persistence/PrefsManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/game/OnlineTestSupport.h"
#include "ui/profile/ProfileAPI.h"
#include "ui/profile/ProfileScreen.h"
#include "ui/profile/ProfileUI.h"
#include "ui/shell/HCUIManager.h"

namespace {

using namespace online_test;
using Orvane::Common::PersistentStorage::PrefsManager;
using Orvane::Common::UI::HCUIManager;
using Orvane::Common::UI::Profile;
using Orvane::Common::UI::ProfileAPI;
using Orvane::Common::UI::ProfileUI;

// The answers come in an envelope of error, message and data. The number of brainPoints is a
// string here; a test below sends it as a plain number.
constexpr const char* kProfileAnswer = R"({"error":false,"message":"ok","data":{
  "userId":"u-17","name":"Mia","username":"maple_fox","parentEmail":"parent@example.org","age":10,
  "hobbies":["Chess"],"game":"Sprintvale","orvanes":35,"brainPoints":"1200","country":"AT",
  "referralCode":"MIA-42","coinsList":{"Sprintvale_coins":410},"show_onboarding_reward":true,
  "creationTime":1766000000}})";

class ProfileApiTest : public OnlineTest {
 protected:
  ProfileAPI* MakeApi() { return world->CreateGameObject("Profile API")->AddComponent<ProfileAPI>(); }
};

TEST_F(ProfileApiTest, AFetchSendsTheBearerTokenAndKeepsTheProfileAndItsRawData) {
  SignIn("access-xyz");
  auto* api = MakeApi();
  // Answers are queued before the call, and the callback runs in one of the frames that follow.
  transport->EnqueueGet(kProfileUrl, Answer::Json(kProfileAnswer));
  std::vector<Profile> heard;
  api->GetProfile([&](const Profile& p) { heard.push_back(p); });
  Frames(3);
  ASSERT_EQ(transport->requests().size(), 1u);
  EXPECT_EQ(Header(transport->lastRequest(), "authorization"), "Bearer access-xyz");
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].userId, "u-17");
  EXPECT_EQ(heard[0].username, "maple_fox");
  EXPECT_EQ(heard[0].orvanes, 35);
  EXPECT_EQ(heard[0].hobbies, std::vector<std::string>{"Chess"});
  // The profile is kept in static members, reached without the component: as a typed object, as
  // raw text and as parsed JSON. Fields such as the coins list are read from the raw forms.
  EXPECT_EQ(ProfileAPI::profile.referralCode, "MIA-42");
  ASSERT_TRUE(ProfileAPI::profileJson.has_value());
  EXPECT_EQ(ProfileAPI::profileJO["coinsList"]["Sprintvale_coins"], 410);
  EXPECT_EQ(nlohmann::json::parse(*ProfileAPI::profileJson)["show_onboarding_reward"], true);
}

TEST_F(ProfileApiTest, XpThatComesAsANumberIsShownAsItComes) {
  SignIn();
  auto* api = MakeApi();
  // The typed field is a string, so the number 1250 has to become "1250" without failing the
  // fetch.
  transport->EnqueueGet(kProfileUrl, Answer::Json(R"({"error":false,"message":"","data":{"brainPoints":1250}})"));
  std::string xp;
  api->GetProfile([&](const Profile& p) { xp = p.brainPoints; });
  Frames(3);
  EXPECT_EQ(xp, "1250");
}

// The player is not signed in here. The fetch must end before the transport and still call the
// failure callback, or a waiting screen would wait on.
TEST_F(ProfileApiTest, WithoutATokenNothingIsSentAndTheCallerHearsAFailure) {
  auto* api = MakeApi();
  bool called = false, failed = false;
  api->GetProfile([&](const Profile&) { called = true; }, [&] { failed = true; });
  Frames(2);
  EXPECT_TRUE(transport->requests().empty());
  EXPECT_TRUE(Logged("IDToken not found"));
  EXPECT_FALSE(called);
  EXPECT_TRUE(failed);
}

// The last profile may be another child's (a logout in between): a failed
// fetch never hands it on again.
TEST_F(ProfileApiTest, ARefusalOrAFailureAppliesNothingAndReachesOnlyTheFailure) {
  // The refused answer carries a userId of its own, "x", which would show up if the code took the
  // data without looking at the error flag. A refusal, a dead connection and a status of 500 must
  // look the same to the caller.
  struct Case {
    const char* name;
    bool earlierProfile;
    Answer answer;
    bool expectProfile;
  } cases[] = {
      {"refused in the envelope", true, Answer::Json(R"({"error":true,"message":"no","data":{"userId":"x"}})"), false},
      {"server down, a profile seen", true, Answer::ConnectionFailure(), false},
      {"server error, a profile seen", true, Answer::Status(500, R"({"error":true,"message":"boom"})"), false},
      {"server down, no profile yet", false, Answer::ConnectionFailure(), false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    SignIn();
    auto* api = MakeApi();
    // The first fetch fills the kept profile, so the failing one that follows has something it
    // could wrongly hand on. It also shows that the failure callback may be left out.
    if (c.earlierProfile) {
      transport->EnqueueGet(kProfileUrl, Answer::Json(kProfileAnswer));
      api->GetProfile([](const Profile&) {});
      Frames(3);
    }
    transport->EnqueueGet(kProfileUrl, c.answer);
    std::optional<Profile> heard;
    bool failed = false;
    api->GetProfile([&](const Profile& p) { heard = p; }, [&] { failed = true; });
    Frames(3);
    EXPECT_EQ(heard.has_value(), c.expectProfile);
    EXPECT_EQ(failed, !c.expectProfile);
    if (heard) EXPECT_EQ(heard->userId, "u-17");
    // The failed fetch leaves the kept profile alone, both the typed one and the JSON.
    if (c.earlierProfile) {
      EXPECT_EQ(ProfileAPI::profile.userId, "u-17") << "the good profile stays";
      EXPECT_EQ(ProfileAPI::profileJO.value("userId", ""), "u-17") << "a refusal's data is no profile";
    }
    Restart();
    // Restart gives a new world, so the scripted transport is installed again here, and the loop
    // signs in and makes the API component anew at its top.
    engine::WebSystem::SetTransport(transport);
  }
}

TEST_F(ProfileApiTest, TwoFetchesInFlightEachAnswerTheirOwnCaller) {
  SignIn();
  auto* api = MakeApi();
  transport->EnqueueGet(kProfileUrl, Answer::Json(kProfileAnswer));
  transport->EnqueueGet(kProfileUrl, Answer::Json(kProfileAnswer));
  int first = 0, second = 0;
  // Both calls are made before a frame runs, so the two requests overlap. One shared callback slot
  // would give counts of 0 and 2 instead of 1 and 1.
  api->GetProfile([&](const Profile&) { ++first; });
  api->GetProfile([&](const Profile&) { ++second; });
  Frames(3);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

TEST_F(ProfileApiTest, HobbiesAndTheFavouriteGameGoAsOneFieldFormsAndEveryAnswerEndsTheWait) {
  SignIn("access-2");
  auto* api = MakeApi();
  // Success, a refusal and a lost connection. The callback takes no result and means only that the
  // wait is over, so it has to come exactly once in each case.
  struct Case {
    Answer answer;
  } cases[] = {{Answer::Json(R"({"error":false,"message":"","data":{"hobbies":["A","B","C"]}})")},
               {Answer::Json(R"({"error":true,"message":"nope"})")},
               {Answer::ConnectionFailure()}};
  for (auto& c : cases) {
    // One API component serves the three cases, so the record is emptied to keep the count at 2
    // and the hobbies request at index 0.
    transport->ClearRecord();
    transport->EnqueuePost(kHobbiesUrl, c.answer);
    transport->EnqueuePost(kGameUrl, c.answer);
    int hobbiesDone = 0, gameDone = 0;
    api->SetHobbies("Chess,Drawing,Music", [&] { ++hobbiesDone; });
    api->SetFaviuriteGame("Sprintvale", [&] { ++gameDone; });
    Frames(3);
    EXPECT_EQ(hobbiesDone, 1);
    EXPECT_EQ(gameDone, 1);
    ASSERT_EQ(transport->requests().size(), 2u);
    // The hobbies travel as a single value in one field, with the commas between them encoded as
    // %2C.
    EXPECT_EQ(transport->requests()[0].body, "hobbies=Chess%2CDrawing%2CMusic");
    EXPECT_EQ(transport->requests()[1].body, "game=Sprintvale");
    for (const auto& r : transport->requests()) EXPECT_EQ(Header(r, "authorization"), "Bearer access-2");
  }
}

class ProfileUITest : public ProfileApiTest {
 protected:
  void SetUp() override {
    ProfileApiTest::SetUp();
    // The balances are stored before the screen is built and differ from those in the answer (5
    // against 35), so the tests can tell where a shown number comes from.
    PrefsManager::initialize();
    PrefsManager::SetTokari(5);
    PrefsManager::SetCoins(77);
    screen = Orvane::Common::UI::BuildProfileScreen(*world, nullptr);
  }
  ProfileUI* screen = nullptr;
};

TEST_F(ProfileUITest, TheProfileFillsTheScreenAndIsAnnouncedBeforeTheCallerHearsIt) {
  SignIn();
  MakeApi();
  // The delay keeps the answer back for a while, which leaves the stored balances on the screen to
  // be checked first.
  transport->EnqueueGet(kProfileUrl, Answer::Json(kProfileAnswer).After(2));
  std::vector<std::string> order;
  // Listener and callback write into one list, so the test sees their order and not just that both
  // were called.
  HCUIManager::OnProfileLoaded.AddListener(this, [&](const Profile& p) { order.push_back("event:" + p.userId); });
  screen->InitializeProfile([&](const Profile& p) { order.push_back("callback:" + p.userId); });
  // The balances on the device show until the profile comes.
  EXPECT_EQ(screen->tokariText->text, "5");
  EXPECT_EQ(screen->coinsText->text, "77");
  EXPECT_EQ(screen->xpText->text, "0");
  EXPECT_FALSE(screen->hobbySaveButton->interactable);
  Frames(5);
  EXPECT_EQ(order, (std::vector<std::string>{"event:u-17", "callback:u-17"}));
  EXPECT_EQ(screen->orvaneIDText->text, "maple_fox");
  EXPECT_EQ(screen->nameText->text, "Mia");
  EXPECT_EQ(screen->emailText->text, "p•••@example.org") << "the parent's address, masked";
  // The answer's "orvanes" value ends up in this text and replaces the stored 5, on the screen and
  // in the prefs.
  EXPECT_EQ(screen->tokariText->text, "35");
  EXPECT_EQ(screen->xpText->text, "1200");
  EXPECT_EQ(screen->referralCodeText->text, "MIA-42");
  EXPECT_EQ(PrefsManager::Tokari(), 35) << "the service's balance is kept";
  EXPECT_TRUE(Logged("Get profile called"));
}

TEST_F(ProfileUITest, TheOfflineEditionLoadsNoProfile) {
  // The token and the API component are there as in the test above, so the flag alone explains why
  // no request goes out. The callback stays silent as well.
  HCUIManager::IsOfflineVersion = true;
  SignIn();
  MakeApi();
  bool called = false;
  screen->InitializeProfile([&](const Profile&) { called = true; });
  Frames(3);
  EXPECT_TRUE(transport->requests().empty());
  EXPECT_FALSE(called);
}

}  // namespace
