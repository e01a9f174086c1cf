/*
 * Tests how the platform services are swapped and what their desktop and recording implementations
 * do. Each service is reached through a static Get, replaced with Set, and put back to its desktop
 * version by ResetAllStatics or by setting null. The tests make calls through Get and then look at
 * the recording object or at the captured log. Permission and dependency answers are posted to the
 * main loop, so those tests check that nothing has arrived before calling MainLoop::RunPosted.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/MainLoop.h"
#include "engine/core/StaticReset.h"
#include "engine/platform/DesktopAttribution.h"
#include "engine/platform/DesktopGameAnalytics.h"
#include "engine/platform/DesktopPushMessaging.h"
#include "engine/platform/DesktopPushNotifications.h"
#include "engine/platform/DesktopRewardedAdvert.h"
#include "engine/platform/DesktopShareSheet.h"
#include "engine/platform/DesktopVibration.h"
#include "engine/platform/RecordingAttribution.h"
#include "engine/platform/RecordingGameAnalytics.h"
#include "engine/platform/RecordingPushMessaging.h"
#include "engine/platform/RecordingPushNotifications.h"
#include "engine/platform/RecordingRewardedAdvert.h"
#include "engine/platform/RecordingShareSheet.h"
#include "engine/platform/RecordingUrlOpener.h"
#include "engine/platform/RecordingVibration.h"
#include "engine/platform/UrlOpener.h"

namespace engine::platform {
namespace {

// Services, the log capture and the posted callbacks are shared by the whole process, so the
// fixture resets statics on both sides of a test.
class PlatformServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStatics();
    // Cleared after the reset, so that a line logged while resetting cannot count as the test's
    // own.
    Log::ClearCapture();
  }
  // Also drops implementations a test installed, so the next test does not inherit them.
  void TearDown() override { ResetAllStatics(); }

  // Installs a new T as the implementation and returns it.
  template <class T, class Service>
  T& Install() {
    // The service takes ownership, so the reference is taken before the move. It stays valid only
    // until the next Set or ResetAllStatics for that service.
    auto impl = std::make_unique<T>();
    T& ref = *impl;
    Service::Set(std::move(impl));
    return ref;
  }
};

// Checks both ways back to the desktop version: a static reset, and Set with null. The casts test
// the concrete type behind the interface, so Recording and Desktop must both derive from Service.
template <class Service, class Recording, class Desktop>
void ExpectSwapAndReset() {
  Service::Set(std::make_unique<Recording>());
  EXPECT_NE(dynamic_cast<Recording*>(&Service::Get()), nullptr);
  ResetAllStatics();  // what every new World does
  EXPECT_NE(dynamic_cast<Desktop*>(&Service::Get()), nullptr);
  Service::Set(std::make_unique<Recording>());
  Service::Set(nullptr);
  EXPECT_NE(dynamic_cast<Desktop*>(&Service::Get()), nullptr);
}

TEST_F(PlatformServicesTest, TestsSwapInRecordingsAndANewWorldRestoresTheDesktop) {
  ExpectSwapAndReset<Vibration, RecordingVibration, DesktopVibration>();
  ExpectSwapAndReset<ShareSheet, RecordingShareSheet, DesktopShareSheet>();
  ExpectSwapAndReset<GameAnalytics, RecordingGameAnalytics, DesktopGameAnalytics>();
  ExpectSwapAndReset<Attribution, RecordingAttribution, DesktopAttribution>();
  ExpectSwapAndReset<PushNotifications, RecordingPushNotifications, DesktopPushNotifications>();
  ExpectSwapAndReset<PushMessaging, RecordingPushMessaging, DesktopPushMessaging>();
  ExpectSwapAndReset<RewardedAdvert, RecordingRewardedAdvert, DesktopRewardedAdvert>();
}

TEST_F(PlatformServicesTest, DesktopVibrationOnlyLogsAtDebugLevel) {
  // Nothing was installed after the reset in SetUp, so this reaches the desktop version.
  Vibration::Get().Vibrate();
  ASSERT_FALSE(Log::Captured().empty());
  EXPECT_EQ(Log::Captured().back().level, LogLevel::Debug);
  EXPECT_EQ(Log::Captured().back().message, "Vibrate");
}

TEST_F(PlatformServicesTest, RecordingGameAnalyticsKeepsStructuredEventsInOrder) {
  using Rec = RecordingGameAnalytics;
  auto& ga = Install<Rec, GameAnalytics>();
  GameAnalytics::Get().NewDesignEvent("WPM:42");
  GameAnalytics::Get().NewProgressionEvent(GameAnalytics::ProgressionStatus::Start, "Animals", "Cats", "Level_no_3");
  GameAnalytics::Get().NewProgressionEvent(GameAnalytics::ProgressionStatus::Complete, "Animals", "Cats",
                                           "Level_Progress", 42);
  GameAnalytics::Get().NewResourceEvent(GameAnalytics::ResourceFlow::Sink, "coins", 120, "skin", "gold_bear");

  ASSERT_EQ(ga.events.size(), 4u);
  EXPECT_EQ(ga.events[0], Rec::Recorded(Rec::Design{"WPM:42", std::nullopt}));
  // Of picks out the events of one kind and keeps their order. An event sent without a score is
  // recorded as nullopt, which is distinct from a score of 0.
  EXPECT_EQ(ga.Of<Rec::Progression>(),
            (std::vector<Rec::Progression>{
                {GameAnalytics::ProgressionStatus::Start, "Animals", "Cats", "Level_no_3", std::nullopt},
                {GameAnalytics::ProgressionStatus::Complete, "Animals", "Cats", "Level_Progress", 42}}));
  EXPECT_EQ(ga.events[3], Rec::Recorded(Rec::Resource{GameAnalytics::ResourceFlow::Sink, "coins", 120, "skin",
                                                      "gold_bear"}));
}

TEST_F(PlatformServicesTest, DesktopGameAnalyticsLogsEventsButNeverItsKeys) {
  GameAnalytics::Get().Initialize("game-key-123", "secret-456");
  GameAnalytics::Get().NewDesignEvent("Visted:MainMenu");
  GameAnalytics::Get().NewProgressionEvent(GameAnalytics::ProgressionStatus::Complete, "Animals", "Cats",
                                           "Tournament_Progress", 0);
  GameAnalytics::Get().NewResourceEvent(GameAnalytics::ResourceFlow::Source, "tokari", 5, "tokari", "5");
  // Looks through all captured lines, not just the one from Initialize, so a key that leaked into
  // a later event would be caught too. The Contains checks below prove that the events were logged
  // at all.
  for (const auto& e : Log::Captured()) {
    EXPECT_EQ(e.level, LogLevel::Debug) << e.message;
    EXPECT_EQ(e.message.find("game-key-123"), std::string::npos);
    EXPECT_EQ(e.message.find("secret-456"), std::string::npos);
  }
  EXPECT_TRUE(Log::Contains("Game analytics: design Visted:MainMenu"));
  // A score of 0 is still a score and must appear in the line.
  EXPECT_TRUE(Log::Contains("Game analytics: progression Complete Animals:Cats:Tournament_Progress score 0"));
  EXPECT_TRUE(Log::Contains("Game analytics: resource Source tokari 5 tokari:5"));
}

TEST_F(PlatformServicesTest, DesktopAttributionLogsNamesNotValues) {
  Attribution::Get().TrackEvent("tokari_buy", {{"coins", "100"}, {"tokari", "7"}});
  // Parameter names are listed but their values, 100 and 7, are left out of the log line.
  EXPECT_TRUE(Log::Contains("Attribution event tokari_buy {coins, tokari}"));
  auto& rec = Install<RecordingAttribution, Attribution>();
  Attribution::Get().TrackEvent("sign_up", {});
  EXPECT_EQ(rec.events, (std::vector<RecordingAttribution::Tracked>{{"sign_up", {}}}));
}

TEST_F(PlatformServicesTest, PushPermissionIsAnsweredOnlyWhenTheMainLoopRuns) {
  using Answer = PushNotifications::PermissionAnswer;
  struct Case {
    const char* name;
    bool desktop;
    // Used for the recording cases alone; the desktop row leaves it empty because the desktop
    // answers Denied by itself.
    std::optional<Answer> recordedAnswer;
    Answer expected;
  };
  const std::vector<Case> cases = {
      {"desktop", true, std::nullopt, Answer::Denied},
      {"recording granted", false, Answer::Granted, Answer::Granted},
      {"recording failed", false, Answer::Failed, Answer::Failed},
  };
  for (const auto& c : cases) {
    // Puts the desktop version back before each case, since an earlier row may have installed a
    // recording.
    ResetAllStatics();
    if (!c.desktop) Install<RecordingPushNotifications, PushNotifications>().answerWith = c.recordedAnswer;
    std::vector<Answer> answers;
    // The callback holds a reference to answers, which lives for one pass of the loop, so the
    // posted call has to run before the pass ends.
    PushNotifications::Get().RequestPermission([&](Answer a) { answers.push_back(a); });
    EXPECT_TRUE(answers.empty()) << c.name;
    MainLoop::RunPosted();
    EXPECT_EQ(answers, std::vector<Answer>{c.expected}) << c.name;
  }
}

TEST_F(PlatformServicesTest, HeldPushPermissionWaitsForTheTest) {
  using Answer = PushNotifications::PermissionAnswer;
  auto& push = Install<RecordingPushNotifications, PushNotifications>();
  // With no answer set, the recording holds the request, and running the main loop delivers
  // nothing until Answer is called.
  push.answerWith.reset();
  PushNotifications::Get().Initialize("app-1");
  int answered = 0;
  PushNotifications::Get().RequestPermission([&](Answer) { ++answered; });
  MainLoop::RunPosted();
  EXPECT_EQ(answered, 0);
  // Answer posts the reply rather than calling back at once, so the count stays 0 until the main
  // loop runs again.
  push.Answer(Answer::Denied);
  EXPECT_EQ(answered, 0);
  MainLoop::RunPosted();
  EXPECT_EQ(answered, 1);
  PushNotifications::Get().SetEmail("parent@example.com");
  PushNotifications::Get().SetExternalId("user-7");
  EXPECT_EQ(push.initializedWith, std::vector<std::string>{"app-1"});
  EXPECT_EQ(push.emails, std::vector<std::string>{"parent@example.com"});
  EXPECT_EQ(push.externalIds, std::vector<std::string>{"user-7"});
}

TEST_F(PlatformServicesTest, PushMessagingAnswersOnTheMainLoop) {
  using Status = PushMessaging::DependencyStatus;
  auto& messaging = Install<RecordingPushMessaging, PushMessaging>();
  messaging.status = Status::UnavailableUpdateRequired;
  std::optional<Status> status;
  bool permissionEnded = false;
  // Both requests are made before the loop runs, so one RunPosted has to deliver the two
  // callbacks.
  PushMessaging::Get().CheckAndFixDependencies([&](Status s) { status = s; });
  PushMessaging::Get().RequestPermission([&] { permissionEnded = true; });
  EXPECT_FALSE(status.has_value());
  EXPECT_FALSE(permissionEnded);
  MainLoop::RunPosted();
  EXPECT_EQ(status, Status::UnavailableUpdateRequired);
  EXPECT_STREQ(PushMessaging::StatusName(*status), "UnavailableUpdateRequired");
  EXPECT_TRUE(permissionEnded);

  std::string from;
  PushMessaging::Get().messageReceived.AddListener([&](const PushMessaging::Message& m) { from = m.from; });
  // Unlike the request callbacks, a message reaches its listeners inside Invoke, with no main loop
  // run needed.
  messaging.messageReceived.Invoke({"sender-1", {}});
  EXPECT_EQ(from, "sender-1");

  // This destroys the installed recording, so messaging must not be used below; the desktop
  // version is reached through Get.
  ResetAllStatics();
  // Emptied so that the earlier answer cannot be mistaken for a new one.
  status.reset();
  PushMessaging::Get().CheckAndFixDependencies([&](Status s) { status = s; });
  MainLoop::RunPosted();
  EXPECT_EQ(status, Status::Available);  // the desktop stand-in
}

TEST_F(PlatformServicesTest, DesktopAdvertCountsAsWatchedAfterItsSeconds) {
  // Two seconds count as watched. The ticks add up to 1.0, then 1.5, then exactly 2.0, and the
  // callback runs inside the tick that reaches the limit.
  RewardedAdvert::Set(std::make_unique<DesktopRewardedAdvert>(2.0));
  auto& advert = RewardedAdvert::Get();
  std::vector<bool> closed;
  advert.Show([&](bool watched) { closed.push_back(watched); });
  EXPECT_TRUE(advert.IsShowing());
  advert.Tick(1.0);
  advert.Tick(0.5);
  EXPECT_TRUE(closed.empty());
  advert.Tick(0.5);
  EXPECT_EQ(closed, std::vector<bool>{true});
  EXPECT_FALSE(advert.IsShowing());

  // Closed early, and a second advert asked for while one shows.
  advert.Show([&](bool watched) { closed.push_back(watched); });
  // This request is turned down with false, but through the main loop. Close therefore reports the
  // first advert's false at once, and the second false is added only by RunPosted.
  advert.Show([&](bool watched) { closed.push_back(watched); });
  advert.Close();
  EXPECT_EQ(closed, (std::vector<bool>{true, false}));
  MainLoop::RunPosted();
  EXPECT_EQ(closed, (std::vector<bool>{true, false, false}));
  // No advert is showing now, so even a tick longer than the two seconds must not call back again.
  advert.Tick(5.0);
  EXPECT_EQ(closed.size(), 3u);
}

TEST_F(PlatformServicesTest, RecordingAdvertWaitsForTheTestsVerdict) {
  auto& advert = Install<RecordingRewardedAdvert, RewardedAdvert>();
  std::optional<bool> watched;
  RewardedAdvert::Get().Show([&](bool w) { watched = w; });
  // Time never finishes a recorded advert, not even 100 seconds. Finish supplies the verdict and
  // calls back directly, without the main loop.
  RewardedAdvert::Get().Tick(100);
  EXPECT_FALSE(watched.has_value());
  advert.Finish(false);
  EXPECT_EQ(watched, false);
  EXPECT_EQ(advert.shows, 1);
}

}  // namespace
}  // namespace engine::platform
