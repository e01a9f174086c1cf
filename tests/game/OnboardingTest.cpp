// The country lookup, the onboarding-reward decision and the first-time flow
// with its pages, the reward choice and the notification question.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/analytics/EventsManager.h"
#include "common/api/WebRequest.h"
#include "engine/animation/TweenPlayer.h"
#include "engine/core/Application.h"
#include "engine/platform/Image.h"
#include "engine/platform/PushMessaging.h"
#include "engine/platform/PushNotifications.h"
#include "engine/platform/RecordingPushMessaging.h"
#include "engine/platform/RecordingPushNotifications.h"
#include "engine/platform/RecordingUrlOpener.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/game/OnlineTestSupport.h"
#include "ui/onboarding/FTUEManager.h"
#include "ui/onboarding/FTUEScreen.h"
#include "ui/onboarding/RewardItem.h"
#include "ui/onboarding/RewardsLocalize.h"
#include "ui/profile/ProfileAPI.h"
#include "ui/push/PushMessagingNotification.h"
#include "ui/push/PushNotificationHL.h"
#include "ui/shell/GeoCountry.h"
#include "ui/shell/HCUIManager.h"

namespace {

using namespace online_test;
using Orvane::Common::Analytics::EventsManager;
using Orvane::Common::UI::FTUEManager;
using Orvane::Common::UI::GeoCountry;
using Orvane::Common::UI::HCUIManager;
using Orvane::Common::UI::Profile;
using Orvane::Common::UI::ProfileAPI;
using Orvane::Common::UI::PushMessagingNotification;
using Orvane::Common::UI::PushNotificationHL;
using Orvane::Common::UI::RewardItem;

// Three entries with different names, so that a test can check both their number and their order.
// Their pictures have full addresses.
constexpr const char* kThreeRewards = R"([
  {"rewardName":"Golden Bear","imageUrl":"http://backend.test/rewards/bear.png"},
  {"rewardName":"Rocket Keys","imageUrl":"http://backend.test/rewards/keys.png"},
  {"rewardName":"Star Trail","imageUrl":"http://backend.test/rewards/star.png"}])";

// ---- the country lookup --------------------------------------------------

class GeoCountryTest : public OnlineTest {
 protected:
  std::vector<std::string> Lookup(Answer answer) {
    // The answer is queued before the lookup starts. The callback then collects into a list and
    // not a single value, so a missing answer and a repeated one both show up.
    transport->EnqueueGet(kCountryUrl, answer);
    auto* geo = world->CreateGameObject("Geo")->AddComponent<GeoCountry>();
    std::vector<std::string> heard;
    geo->GetCountyCode([&heard](const std::string& code) { heard.push_back(code); });
    // The callback refers to a local list, so the lookup has to finish within these frames, before
    // the function returns.
    Frames(3);
    return heard;
  }
};

// Whatever goes wrong, from a reply without a code to no connection at all, the caller gets the
// local time zone id as its one answer. The static code takes the same value when no earlier
// lookup succeeded.
TEST_F(GeoCountryTest, TheServicesCodeOrElseTheLocalTimeZoneId) {
  struct Case {
    const char* name;
    Answer answer;
    std::string expected;
  } cases[] = {
      {"a code", Answer::Json(R"({"countryCode":"AT","city":"Linz"})"), "AT"},
      {"no code", Answer::Json(R"({"status":"fail"})"), kZone},
      {"not JSON", Answer::Ok("<html>"), kZone},
      {"server error", Answer::Status(503), kZone},
      {"unreachable", Answer::ConnectionFailure(), kZone},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto heard = Lookup(c.answer);
    EXPECT_EQ(heard, std::vector<std::string>{c.expected}) << "exactly one answer";
    EXPECT_EQ(GeoCountry::CountryCode, c.expected);
    // Each case needs a fresh start. The "AT" of the first case would otherwise stay in the static
    // code and the later cases would not see the time zone there.
    Restart();
    // The restart drops the installed transport, so the same one is put back. It keeps its
    // recorded requests, which the check after the loop reads.
    engine::WebSystem::SetTransport(transport);
  }
  EXPECT_EQ(transport->requests().back().url, kCountryUrl);
}

TEST_F(GeoCountryTest, WithoutAServiceAddressTheTimeZoneComesOnALaterFrame) {
  // An empty address means that no request is made at all. The caller must still get its answer in
  // the usual way, after the call has returned.
  engine::Settings::Set("/geo/countryUrl", "");
  auto* geo = world->CreateGameObject("Geo")->AddComponent<GeoCountry>();
  std::vector<std::string> heard;
  geo->GetCountyCode([&heard](const std::string& code) { heard.push_back(code); });
  EXPECT_TRUE(heard.empty()) << "never inside the call";
  Frames(2);
  EXPECT_EQ(heard, std::vector<std::string>{kZone});
  EXPECT_TRUE(transport->requests().empty());
}

TEST_F(GeoCountryTest, AFailedLookupAfterAGoodOneKeepsTheGoodCode) {
  Lookup(Answer::Json(R"({"countryCode":"AT"})"));
  auto heard = Lookup(Answer::ConnectionFailure());
  // The two results differ on purpose: the caller of the failed lookup is told the time zone,
  // while the static code keeps the country found earlier.
  EXPECT_EQ(heard, std::vector<std::string>{kZone});
  EXPECT_EQ(GeoCountry::CountryCode, "AT");
  EXPECT_TRUE(Logged("Failed to load country code"));
}

// ---- the first-time decision and the flow --------------------------------

class FTUETest : public OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    // The version appears in the event documents that are compared as exact text, so it is fixed
    // here.
    engine::Application::SetVersion("2.0.1");
    // Has to exist before the flow is shown, as the flow's events are sent and recorded through
    // it.
    world->CreateGameObject("Events Manager")->AddComponent<EventsManager>();
    flow = Orvane::Common::UI::BuildFTUEScreen(*world, nullptr);
    flow->routineHost = host;
  }
  void TearDown() override {
    // The platform is a process-wide setting that one test changes to a phone. It is put back even
    // if that test fails.
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    OnlineTest::TearDown();
  }
  // An empty result means that the callback never came, which is different from a decision not to
  // show the flow. Comparing it with true or false fails in that case.
  std::optional<bool> Decide(Answer answer) {
    transport->EnqueuePost(kRewardsUrl, answer);
    std::optional<bool> decision;
    flow->CheckCountry([&decision](bool show) { decision = show; });
    Frames(3);
    return decision;
  }
  std::vector<std::string> EventNames() const {
    std::vector<std::string> names;
    // The documents are kept as text. Only the event name is taken from each, so the order can be
    // checked without the other properties.
    for (const auto& text : EventsManager::SentEvents()) names.push_back(nlohmann::json::parse(text)["event"]);
    return names;
  }
  std::vector<std::string> EntryNames() const {
    std::vector<std::string> names;
    for (const auto& e : flow->rewardsLocalize->rewardsList) {
      // Entries can be empty once their object has been destroyed, and these are skipped.
      if (e) names.push_back(e->GetComponent<RewardItem>()->rewardNameText->text);
    }
    return names;
  }
  FTUEManager* flow = nullptr;
};

// Only a readable list with at least one entry shows the flow. "[ ]" must count as empty although
// its text differs from "[]", and a status of 500 must be refused although its body looks like a
// list of three.
TEST_F(FTUETest, TheFlowShowsOnlyWhenTheServiceHasAtLeastOneReward) {
  struct Case {
    const char* name;
    Answer answer;
    bool expected;
    size_t entries;
  } cases[] = {
      {"three rewards", Answer::Json(kThreeRewards), true, 3},
      {"empty list", Answer::Json("[]"), false, 0},
      {"empty list with a space", Answer::Json("[ ]"), false, 0},
      {"nothing", Answer::Ok(""), false, 0},
      {"an object, not a list", Answer::Json(R"({"rewardName":"x"})"), false, 0},
      {"unreadable", Answer::Ok("[{oops"), false, 0},
      {"server error", Answer::Status(500, "[1,2,3]"), false, 0},
      {"unreachable", Answer::ConnectionFailure(), false, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Decide(c.answer), c.expected);
    EXPECT_EQ(flow->rewardsLocalize->rewardsList.size(), c.entries);
    // The restart ends the old world, so the events manager, the host and the flow are built
    // again. The fixture's pointers are set anew before the next case uses them.
    Restart();
    engine::WebSystem::SetTransport(transport);
    world->CreateGameObject("Events Manager")->AddComponent<EventsManager>();
    host = world->CreateGameObject("Host")->AddComponent<Host>();
    flow = Orvane::Common::UI::BuildFTUEScreen(*world, nullptr);
    flow->routineHost = host;
  }
}

TEST_F(FTUETest, TheRequestNamesThePlatformAndTheTimeZoneWhenTheCountryIsUnknown) {
  // With no country known the request carries the time zone id in its place, here Europe/Vienna.
  // The second request has a known country and sends that.
  GeoCountry::CountryCode.clear();
  Decide(Answer::Json("[]"));
  // The first request was made on the desktop player and names android. The iPhone player gives
  // ios.
  engine::Application::SetPlatform(engine::RuntimePlatform::IPhonePlayer);
  GeoCountry::CountryCode = "AT";
  Decide(Answer::Json("[]"));
  ASSERT_EQ(transport->requests().size(), 2u);
  const auto& first = transport->requests()[0];
  EXPECT_EQ(first.url, kRewardsUrl);
  EXPECT_EQ(first.contentType, "application/json");
  EXPECT_EQ(first.body, R"({"platform":"android","countryCode":"Europe/Vienna"})");
  // The rewards are asked for before anyone has signed in, so the request carries no authorization
  // header.
  EXPECT_EQ(Header(first, "authorization"), "<none>");
  EXPECT_EQ(transport->requests()[1].body, R"({"platform":"ios","countryCode":"AT"})");
}

// The second list must replace the first and not be added to it: three entries become one.
TEST_F(FTUETest, ASecondListReplacesTheEntriesInItsOrder) {
  Decide(Answer::Json(kThreeRewards));
  EXPECT_EQ(EntryNames(), (std::vector<std::string>{"Golden Bear", "Rocket Keys", "Star Trail"}));
  Decide(Answer::Json(R"([{"rewardName":"Moon Hat","imageUrl":""}])"));
  Frames(1);
  EXPECT_EQ(EntryNames(), std::vector<std::string>{"Moon Hat"});
}

TEST_F(FTUETest, EntryPicturesComeThroughTheWebRequestAndAFailedOneLeavesTheIcon) {
  // The entries fetch their pictures through this component, so it must exist before the list
  // arrives.
  world->CreateGameObject("Web Request")->AddComponent<Orvane::Common::UI::WebRequest>();
  // Two by two pixels with four bytes each make the 16 bytes. The picture is then encoded as a
  // real PNG, so the reply can be decoded.
  engine::platform::Image pixels{2, 2, std::vector<std::uint8_t>(16, 90)};
  transport->EnqueueGet("http://backend.test/rewards/bear.png", Answer::Ok(*engine::platform::EncodePng(pixels)));
  transport->EnqueueGet("http://backend.test/rewards/keys.png", Answer::Status(404));
  // The first picture is given as a path and the second as a full address. The path has to be
  // completed with the backend's address to match the answer queued above.
  Decide(Answer::Json(R"([{"rewardName":"Golden Bear","imageUrl":"/rewards/bear.png"},
                          {"rewardName":"Rocket Keys","imageUrl":"http://backend.test/rewards/keys.png"}])"));
  Frames(3);
  auto& list = flow->rewardsLocalize->rewardsList;
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->GetComponent<RewardItem>()->iconImage->sprite,
            Orvane::Common::UI::WebRequest::SpriteNameFor("http://backend.test/rewards/bear.png"))
      << "a path is on the main backend";
  // A picture that could not be loaded leaves the sprite name empty and does not remove the entry.
  EXPECT_EQ(list[1]->GetComponent<RewardItem>()->iconImage->sprite, "");
  EXPECT_TRUE(list[1]->activeSelf()) << "the entry is still shown";
}

TEST_F(FTUETest, ChoosingARewardBringsUpOkAndCopiesItsPictureAndName) {
  Decide(Answer::Json(kThreeRewards));
  flow->Show();
  flow->ShowPage(flow->surprizeUI);
  Frames(2);
  auto* page = flow->rewardsLocalize;
  EXPECT_FALSE(page->OkButton->activeSelf()) << "no choice yet";
  auto* second = page->rewardsList[1].get();
  // No picture was served for this list, so the sprite is given a name by hand. It has to be set
  // before the toggle, because the choice copies the picture at that moment.
  second->transform()->Find("icon")->gameObject()->GetComponent<engine::Image>()->sprite = "keys";
  second->GetComponent<engine::Toggle>()->SetIsOn(true);
  EXPECT_TRUE(page->OkButton->activeSelf());
  auto* tween = page->OkButton->GetComponent<engine::TweenPlayer>();
  // The direction of the tween tells showing from hiding: forward brings the button up, backward
  // shrinks it. The button's active state is not checked after the choice is undone.
  EXPECT_TRUE(tween->tween->isForward());
  EXPECT_EQ(page->selectRewardName, "Rocket Keys");
  EXPECT_EQ(page->selectRewardNameText[0]->text, "Rocket Keys");
  EXPECT_EQ(page->selectRewardImages[0]->sprite, "keys");
  second->GetComponent<engine::Toggle>()->SetIsOn(false);
  EXPECT_FALSE(tween->tween->isForward()) << "OK shrinks away";
  EXPECT_EQ(page->selectRewardNameText[0]->text, "Rocket Keys") << "the copied name stays";
}

// The handler of each case is held as a member pointer, so the three ways out run through the same
// checks. Signing in also counts as finishing, so it sends its own event and then the end event.
TEST_F(FTUETest, EveryEndOfTheFlowSendsItsEventsInOrderAndEndsTheFlow) {
  using Handler = void (FTUEManager::*)();
  struct Case {
    const char* name;
    Handler end;
    std::vector<std::string> events;
  } cases[] = {
      {"closed", &FTUEManager::OnClose, {"FTUE-start", "FTUE-close"}},
      {"finished", &FTUEManager::OnEnd, {"FTUE-start", "FTUE-end"}},
      {"signed in", &FTUEManager::OnLoginSuccess, {"FTUE-start", "FTUE-signin-success", "FTUE-end"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    int ended = 0, asked = 0;
    // Counts the calls, so an end that is announced twice fails as well as one that is never
    // announced.
    FTUEManager::OnFTUEend.AddListener(this, [&] { ++ended; });
    HCUIManager::OnAskingNotificationPermission.AddListener(this, [&](engine::GameObject*) { ++asked; });
    flow->Show();
    EXPECT_TRUE(flow->IsShown());
    EXPECT_EQ(flow->CurrentPage(), 0);
    (flow->*c.end)();
    EXPECT_EQ(EventNames(), c.events);
    EXPECT_EQ(ended, 1);
    // Only signing in leads on to the notification question. Closing or finishing the flow must
    // not raise it.
    EXPECT_EQ(asked, c.end == &FTUEManager::OnLoginSuccess ? 1 : 0);
    EXPECT_FALSE(flow->IsShown());
    EXPECT_FALSE(flow->crossButton->activeSelf());
    // The event names are compared as a whole list, so each case has to begin with none sent.
    Restart();
    engine::WebSystem::SetTransport(transport);
    world->CreateGameObject("Events Manager")->AddComponent<EventsManager>();
    flow = Orvane::Common::UI::BuildFTUEScreen(*world, nullptr);
  }
}

TEST_F(FTUETest, AFlowShownAgainStartsOnItsLogoWithItsCloseButton) {
  flow->Show();
  // Moves away from the first page before closing, so that both the page and the close button have
  // something to reset when the flow is shown again.
  flow->ShowPage(flow->notificationUI);
  flow->OnClose();
  flow->Show();
  EXPECT_EQ(flow->CurrentPage(), 0);
  EXPECT_TRUE(flow->crossButton->activeSelf());
}

TEST_F(FTUETest, TheFlowsEventDocumentsCarryEmptyIdentityBeforeTheProfile) {
  flow->Show();
  ASSERT_EQ(EventsManager::SentEvents().size(), 1u);
  // Fields that are not known yet are sent as empty strings and not left out. The whole text is
  // compared, so the order of the keys counts too.
  EXPECT_EQ(
      EventsManager::SentEvents().back(),
      R"({"user_id":"","event":"FTUE-start","properties":{"country_code":"","game_name":"","username":"","email":"","os":"android","app_version":"2.0.1"}})");
  EXPECT_EQ(transport->lastRequest().url, kEventsUrl);
}

TEST_F(FTUETest, WithoutTheGrownUpCheckTermsAndPrivacyOpenNothing) {
  auto opener = std::make_unique<engine::platform::RecordingUrlOpener>();
  // Ownership passes to UrlOpener in the next step. The plain pointer is kept to read what was
  // recorded.
  auto* urls = opener.get();
  engine::platform::UrlOpener::Set(std::move(opener));
  // The pages may open only after a grown-up check, and this world has none. Both requests must
  // then end without opening an address.
  flow->OnTermsOfService();
  flow->OnPrivacyPolicy();
  EXPECT_TRUE(urls->opened.empty());
}

// ---- the notification question ------------------------------------------

class PushTest : public FTUETest {
 protected:
  void SetUp() override {
    FTUETest::SetUp();
    auto sdk = std::make_unique<engine::platform::RecordingPushNotifications>();
    // The recorder is handed over to PushNotifications below, so this pointer does not own it and
    // is good only until another one is set or the world is restarted.
    push = sdk.get();
    engine::platform::PushNotifications::Set(std::move(sdk));
  }
  PushNotificationHL* MakeNotifications() {
    return world->CreateGameObject("Push")->AddComponent<PushNotificationHL>();
  }
  engine::platform::RecordingPushNotifications* push = nullptr;
};

// Page 3 asks the question and page 4 is the countdown. A refusal moves the flow on just as
// consent does, because the question has been answered. A failed request is no answer, so the flow
// stays on 3.
TEST_F(PushTest, AnAnsweredQuestionMovesTheFlowOnToItsCountdown) {
  using PA = engine::platform::PushNotifications::PermissionAnswer;
  struct Case {
    PA answer;
    int page;  // where the flow is afterwards
  } cases[] = {{PA::Granted, 4}, {PA::Denied, 4}, {PA::Failed, 3}};
  for (auto& c : cases) {
    SCOPED_TRACE(engine::platform::PushNotifications::AnswerName(c.answer));
    // The recorder's reply is chosen before the question is asked, as it is read when the request
    // is made.
    push->answerWith = c.answer;
    MakeNotifications();
    flow->Show();
    flow->ShowPage(flow->notificationUI);
    flow->AskForNotificationPermission();
    EXPECT_EQ(flow->CurrentPage(), 3) << "the answer comes on a later frame";
    Frames(2);
    EXPECT_EQ(push->permissionRequests, 1);
    EXPECT_EQ(flow->CurrentPage(), c.page);
    Restart();
    engine::WebSystem::SetTransport(transport);
    // A new recorder starts its count at 0, so each case can expect exactly one permission
    // request.
    auto sdk = std::make_unique<engine::platform::RecordingPushNotifications>();
    push = sdk.get();
    engine::platform::PushNotifications::Set(std::move(sdk));
    world->CreateGameObject("Events Manager")->AddComponent<EventsManager>();
    flow = Orvane::Common::UI::BuildFTUEScreen(*world, nullptr);
  }
}

TEST_F(PushTest, ACallerWithoutAHandlerIsFine) {
  MakeNotifications();
  // The caller is a bare object without the flow's component. The question is still asked once,
  // and the answer arriving later must cope with having nobody to tell.
  auto* caller = world->CreateGameObject("App Controller");
  HCUIManager::OnAskingNotificationPermission.Invoke(caller);
  Frames(2);
  EXPECT_EQ(push->permissionRequests, 1);
}

TEST_F(PushTest, EveryProfileTellsTheSdkWhoThePlayerIsAndALateStartCatchesUp) {
  Profile p;
  p.userId = "u-17";
  p.parentEmail = "parent@example.org";
  // The profile is in place before the component exists and no event is raised for it. The first
  // email can therefore only come from the check made at the start.
  ProfileAPI::profile = p;
  ProfileAPI::profileJson = R"({"userId":"u-17"})";
  MakeNotifications();
  Frames(1);
  EXPECT_EQ(push->emails, std::vector<std::string>{"parent@example.org"}) << "caught up on start";
  p.parentEmail = "other@example.org";
  HCUIManager::OnProfileLoaded.Invoke(p);
  EXPECT_EQ(push->emails, (std::vector<std::string>{"parent@example.org", "other@example.org"}));
  // The id is sent again although it has not changed, so every profile event reaches the SDK
  // without a comparison to the last one.
  EXPECT_EQ(push->externalIds, (std::vector<std::string>{"u-17", "u-17"}));
}

// No PushNotificationHL is created here, so any move from page 3 to page 4 comes from the
// messaging component alone.
TEST_F(PushTest, MessagingIsSetUpOnlyWhenItsDependenciesAreThere) {
  using DS = engine::platform::PushMessaging::DependencyStatus;
  for (DS status : {DS::Available, DS::UnavailableMissing}) {
    SCOPED_TRACE(engine::platform::PushMessaging::StatusName(status));
    auto sdk = std::make_unique<engine::platform::RecordingPushMessaging>();
    auto* messaging = sdk.get();
    // The status is set before the recorder is installed and before the component exists, since
    // the component asks for it as it starts.
    messaging->status = status;
    engine::platform::PushMessaging::Set(std::move(sdk));
    auto* component = world->CreateGameObject("Messaging")->AddComponent<PushMessagingNotification>();
    Frames(2);
    EXPECT_EQ(component->dependencyStatus, status);
    flow->Show();
    flow->ShowPage(flow->notificationUI);
    // Raises the question directly on the static event. With the dependencies missing, no
    // permission may be requested and the flow has to stay on its page.
    FTUEManager::OnAskForNotificationPermission.Invoke();
    Frames(2);
    const bool available = status == DS::Available;
    EXPECT_EQ(component->isMessagingInitialized, available);
    EXPECT_EQ(messaging->permissionRequests, available ? 1 : 0);
    EXPECT_EQ(flow->CurrentPage(), available ? 4 : 3);
    // The log has to name the status, so that the reason for the missing setup can be found.
    if (!available) EXPECT_TRUE(Logged("UnavailableMissing"));
    Restart();
    engine::WebSystem::SetTransport(transport);
    world->CreateGameObject("Events Manager")->AddComponent<EventsManager>();
    flow = Orvane::Common::UI::BuildFTUEScreen(*world, nullptr);
  }
}

}  // namespace
