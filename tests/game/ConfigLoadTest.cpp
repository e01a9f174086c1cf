// The game's configuration from the economy service: the request, what an
// answer does to the shared state, the version check with its force-update
// screen, and the loading texts of a failed load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "tests/game/EconomyTestSupport.h"
#include "ui/economy/Config.h"
#include "ui/shell/ForceUpdateUI.h"

namespace {

using namespace economy_test;
using Orvane::Common::UI::Config;
using Orvane::Common::UI::ForceUpdateUI;
using Orvane::Common::UI::HCUIManager;

// Builds the configuration as JSON text. ordered_json keeps the keys in the order written here, so
// two calls with the same versions give identical text, which the exact comparison with
// gameConfigJson relies on. The default versions of 1.0 lie below the 1.4 that SetUp gives the
// app, so a plain load asks for no update.
std::string ConfigObject(const std::string& android = "1.0", const std::string& ios = "1.0") {
  return nlohmann::ordered_json{{"game_name", "Sprintvale"},
                                {"game_id", kGameId},
                                {"conversion_rates", {{{"coins", 100}, {"tokari", 1}}, {{"coins", 250}, {"tokari", 3}}}},
                                {"android_version", android},
                                {"ios_version", ios},
                                {"question_reward", {{"correct", 5}, {"wrong", 1}}},
                                {"level_rank_reward", {{"rank_1", 10}}},
                                {"character_input_reward", {{"consecutive_words_bonus", 1}}},
                                {"tournament_rank_reward", {{"rank_1", 50}}},
                                {"wpm_reward", nlohmann::ordered_json::array()}}
      .dump();
}

// The envelope: "data" is the configuration as JSON text.
Answer Envelope(const std::string& data) {
  // Dumping the envelope escapes the quotes inside data, so a reader has to parse twice: first the
  // envelope, then the string it carries.
  return Answer::Json(nlohmann::ordered_json{{"error", false}, {"message", ""}, {"data", data}}.dump());
}

TEST(VersionCheck, AnAbsentPartCountsLowerThanAnyPresentOne) {
  struct Case {
    std::string app, lowest;
    bool update;
  };
  // Parts are compared from the left as numbers, not as text: 1.10 is above 1.9 because 10 > 9,
  // and 2.0 is below 10.0. With 1.4 against 1.4.0 the first two parts are equal and the absent
  // third counts lower than 0, so an update is due; the other way round it is not.
  const std::vector<Case> cases = {
      {"1.4", "1.4.0", true},     {"1.4.0", "1.4", false},   {"1.4", "1.4", false},
      {"1.4.0", "1.4.0", false},  {"1.3.9", "1.4", true},    {"1.10", "1.9", false},
      {"2.0", "10.0", true},      {"1.2.3.4", "1.2.3", false}, {"1.2.3", "1.2.3.4", true},
      {"1.2", "1.2.0.0", true},   {"0.9.9.9", "1.0", true},
      // Anything that is not two to four dotted numbers never asks for an update.
      {"1", "2", false},          {"1.0", "2.0.0.0.0", false}, {"1.0", "2.x", false},
      {"1.0", "", false},         {"", "2.0", false},        {"1.0", "2..0", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.app + " against " + c.lowest);
    EXPECT_EQ(Config::NeedsUpdate(c.app, c.lowest), c.update);
  }
}

class ConfigLoadTest : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    // The component is added while its object is still active and the object is hidden afterwards,
    // so each test starts with a screen that exists but is not shown.
    auto* screenGo = world->CreateGameObject("Force Update");
    screen = screenGo->AddComponent<ForceUpdateUI>();
    screenGo->SetActive(false);
    config = world->CreateGameObject("Config")->AddComponent<Config>();
    HCUIManager::OnConfigLoaded.AddListener(config, [this] { ++notified; });
    loadingText->text = "Loading config...";
    engine::Application::SetVersion("1.4");
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
  }
  void TearDown() override {
    // The platform is static state and the store page test leaves it on the iPhone, so it is put
    // back for whatever test runs next.
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    EconomyTest::TearDown();
  }
  // LoadConfig starts the request and the frames let the answer arrive and be handled. Answers
  // must therefore be queued before Load is called. The offline test calls LoadConfig directly
  // because it checks what happens without a frame.
  void Load() {
    config->LoadConfig();
    Frames(3);
  }

  ForceUpdateUI* screen = nullptr;
  Config* config = nullptr;
  int notified = 0;
};

TEST_F(ConfigLoadTest, AnAnswerFillsTheSharedStateAndNotifiesOnce) {
  transport->EnqueuePost(kConfigUrl, Envelope(ConfigObject()));
  Load();
  ASSERT_EQ(transport->requests().size(), 1u);
  const auto& r = transport->lastRequest();
  EXPECT_EQ(r.body, "game_name=Sprintvale");
  bool bearer = false;
  // Name and value must match within the same header. The assignment binds last, so one match
  // keeps bearer true whatever headers follow.
  for (const auto& [name, value] : r.headers) bearer |= name == "authorization" && value == "Bearer access-1";
  EXPECT_TRUE(bearer);

  EXPECT_EQ(notified, 1);
  EXPECT_EQ(Config::commonConfig.game_name, "Sprintvale");
  EXPECT_EQ(Config::commonConfig.game_id, kGameId);
  // Has to be an ASSERT, as the lines below dereference conversion_rates.
  ASSERT_TRUE(Config::commonConfig.conversion_rates);
  ASSERT_EQ(Config::commonConfig.conversion_rates->size(), 2u);
  // The second rate is checked, 250 coins for 3 tokari, so a reader that stopped at the first
  // entry or repeated it would fail.
  EXPECT_EQ((*Config::commonConfig.conversion_rates)[1].coins, 250);
  EXPECT_EQ((*Config::commonConfig.conversion_rates)[1].tokari, 3);
  // What is kept is the text inside data, character for character, and not the envelope around it.
  EXPECT_EQ(Config::gameConfigJson, ConfigObject());
  EXPECT_EQ(loadingText->text, "Loading config...");
  EXPECT_FALSE(screen->shown());
}

TEST_F(ConfigLoadTest, AFailedLoadSaysWhyOnTheLoadingScreenAndChangesNothing) {
  struct Case {
    std::string name;
    // Without a value nothing is queued for the address, so the request finds no answer at all.
    std::optional<Answer> answer;
    std::string text;
  };
  // Just the first case arrives as a valid envelope with a message of its own, and that message is
  // shown. The other three have none to offer and share the general text, even the last one, whose
  // status is fine but whose body is not JSON.
  const std::vector<Case> cases = {
      {"the service refuses", Answer::Json(R"({"error":true,"message":"Unknown game","data":""})"), "Unknown game"},
      {"the service is not there", std::nullopt, "Failed to load config"},
      {"a server error", Answer::Status(500, "<html>oops</html>"), "Failed to load config"},
      {"not the envelope", Answer::Ok("config"), "Failed to load config"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Three cases in a row expect the same text. Without this line a case that wrote nothing would
    // pass on what the case before it left behind.
    loadingText->text = "Loading config...";
    if (c.answer) transport->EnqueuePost(kConfigUrl, *c.answer);
    Load();
    EXPECT_EQ(loadingText->text, c.text);
    EXPECT_EQ(notified, 0);
    EXPECT_TRUE(Config::commonConfig.empty());
  }
}

TEST_F(ConfigLoadTest, WithoutATokenNothingIsAskedAndTheScreenStaysAsItIs) {
  // An empty token stops the load before a request is made. It is only logged, so the loading text
  // gets neither of the failure messages.
  SignIn("");
  Load();
  EXPECT_TRUE(transport->requests().empty());
  EXPECT_TRUE(engine::Log::Contains("IDToken not found"));
  EXPECT_EQ(loadingText->text, "Loading config...");
  EXPECT_EQ(notified, 0);
}

TEST_F(ConfigLoadTest, AnOlderAppShowsTheStorePageOfItsPlatformAndStillLoads) {
  struct Case {
    std::string name;
    engine::RuntimePlatform platform;
    std::string app, android, ios;
    bool shown;
    std::string url;
  };
  // The version of the platform not in use is chosen so that reading it by mistake changes the
  // result: in the second case the iOS version 9.0 would demand an update, and in the last one
  // Android's 9.0 would.
  const std::vector<Case> cases = {
      {"Android, one part more", engine::RuntimePlatform::Android, "1.4", "1.4.0", "1.0", true,
       "https://play.test/glyphdash"},
      {"Android, one part less", engine::RuntimePlatform::Android, "1.4.0", "1.4", "9.0", false, ""},
      {"the desktop goes by Android's", engine::RuntimePlatform::LinuxPlayer, "1.4", "1.5", "1.0", true,
       "https://play.test/glyphdash"},
      {"iPhone goes by its own", engine::RuntimePlatform::IPhonePlayer, "1.4", "9.0", "1.4.1", true,
       "https://apps.test/glyphdash"},
      {"iPhone, equal", engine::RuntimePlatform::IPhonePlayer, "1.4", "9.0", "1.4", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Screen, address and count carry over from the case before. A case that expects no screen and
    // an empty address needs them cleared first.
    screen->gameObject()->SetActive(false);
    screen->appUrl.clear();
    notified = 0;
    engine::Application::SetPlatform(c.platform);
    engine::Application::SetVersion(c.app);
    transport->EnqueuePost(kConfigUrl, Envelope(ConfigObject(c.android, c.ios)));
    Load();
    EXPECT_EQ(screen->shown(), c.shown);
    EXPECT_EQ(screen->appUrl, c.url);
    // The configuration is announced once whether or not the update screen is up.
    EXPECT_EQ(notified, 1);
  }
}

TEST_F(ConfigLoadTest, TheOfflineEditionGoesOnlineOnceItHoldsAConfiguration) {
  HCUIManager::IsOfflineVersion = true;
  // The packed text has the same envelope form as an answer of the service, with the configuration
  // as a string in data.
  config->offLineConfig =
      nlohmann::ordered_json{{"error", false}, {"message", ""}, {"data", ConfigObject()}}.dump();
  config->LoadConfig();
  EXPECT_EQ(notified, 1) << "within the call";
  EXPECT_TRUE(transport->requests().empty());

  // IsOfflineVersion is still true here. The load above has filled the configuration, and that is
  // what sends this one to the service. The count is not reset between the two, so it ends at 2.
  transport->EnqueuePost(kConfigUrl, Envelope(ConfigObject()));
  Load();
  EXPECT_EQ(transport->requests().size(), 1u);
  EXPECT_EQ(notified, 2);
}

}  // namespace
