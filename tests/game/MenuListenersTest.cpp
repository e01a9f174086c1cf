// The menu's and the player manager's listeners of the online start-up: a
// configuration or a profile that arrives, one that arrived before they
// listened (they catch up when they start), the menu's own profile fetch and
// the logout wipe.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/persistence/FileManager.h"
#include "common/persistence/PersistentData.h"
#include "engine/ui/Text.h"
#include "game/content/APIManager.h"
#include "game/content/PendingCoins.h"
#include "game/race/PlayerManager.h"
#include "tests/game/EconomyTestSupport.h"
#include "ui/economy/Config.h"
#include "ui/profile/ProfileAPI.h"
#include "ui/shell/MenuManager.h"

namespace {

using namespace economy_test;
using Orvane::Common::UI::Config;
using Orvane::Common::UI::HCUIManager;
using Orvane::Common::UI::Profile;
using Orvane::Common::UI::ProfileAPI;

// Shared start for these tests. Configuration and profile are held in static members, so a test
// can put them there before or after the menu objects exist and so choose which order of arrival
// it examines.
class MenuListenersTest : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    api = Make<APIManager>("API Manager", [this](APIManager& m) {
      m.isTesting = true;
      m.webRequest = web;
    });
  }
  // The menu scene's objects in their order: the player manager, then the
  // menu manager.
  void BuildMenu() {
    // No frame is run here, so neither manager has started when this returns. Tests rely on that
    // gap to raise an event that is heard before the start.
    pm = world->CreateGameObject("Player Data")->AddComponent<PlayerManager>();
    coins = world->CreateGameObject("Coins")->AddComponent<engine::Text>();
    coins->text = "0";
    menu = Make<MenuManager>("Menu Manager", [this](MenuManager& m) { m.coin_text = coins; });
  }
  void HoldConfiguration() {
    // Fills the static configuration without raising OnConfigLoaded. A menu built afterwards can
    // learn of it only by looking for it when it starts.
    Config::commonConfig.game_name = "Sprintvale";
    Config::commonConfig.game_id = kGameId;
    Config::commonConfig.conversion_rates.emplace();
  }
  void HoldProfile(const std::string& json) {
    // The raw text and the parsed profile are both filled, as after a finished load, but
    // OnProfileLoaded is not raised.
    ProfileAPI::profileJson = json;
    ProfileAPI::profile = Profile{};
    ProfileAPI::profile.userId = "u-7";
    ProfileAPI::profile.username = "maya";
  }
  // Writes the save file under the id the player manager reads, so it has to run before the first
  // frame of the menu.
  void SaveXp(int xp) {
    PlayerData data;
    data.xp = xp;
    Orvane::Common::PersistentStorage::PersistentData files(
        std::make_shared<Orvane::Common::PersistentStorage::FileManager>());
    files.Save(data, PlayerManager::PlayerDataSaveID);
  }
  std::vector<nlohmann::json> XpRequests() const {
    std::vector<nlohmann::json> out;
    // The transport records requests to other addresses too. Filtering by the XP address lets a
    // test count XP requests alone.
    for (const auto& r : transport->requests())
      if (r.url == kXpUrl) out.push_back(nlohmann::json::parse(r.body));
    return out;
  }

  APIManager* api = nullptr;
  PlayerManager* pm = nullptr;
  MenuManager* menu = nullptr;
  engine::Text* coins = nullptr;
};

TEST_F(MenuListenersTest, AMenuBuiltAfterTheConfigurationCatchesUpWhenItStarts) {
  SaveXp(120);
  HoldConfiguration();
  BuildMenu();
  Frames(4);
  auto requests = XpRequests();
  ASSERT_EQ(requests.size(), 1u);
  // A gain of 0 makes this a report of the stored XP, not a reward. The 120 beside it can only
  // come from the save file, so the request must be built after that file is read.
  EXPECT_EQ(requests[0]["to_add_xp"], 0);
  EXPECT_EQ(requests[0]["existing_xp"], 120) << "after the files were read";
}

TEST_F(MenuListenersTest, WithoutAConfigurationTheMenuSendsNothing) {
  SaveXp(120);
  BuildMenu();
  Frames(4);
  EXPECT_TRUE(XpRequests().empty());
}

// The configuration is both held and announced before the first frame, so the listener and the
// catch-up at the start each have a reason to send. Exactly one request may result.
TEST_F(MenuListenersTest, AConfigurationHeardBeforeTheStartIsNotActedOnTwice) {
  SaveXp(120);
  BuildMenu();
  HoldConfiguration();
  HCUIManager::OnConfigLoaded.Invoke();
  Frames(4);
  EXPECT_EQ(XpRequests().size(), 1u);
}

TEST_F(MenuListenersTest, APlayerManagerMadeAfterTheProfileTakesItWhenItStarts) {
  HoldProfile(R"({"userId":"u-7","username":"maya"})");
  BuildMenu();
  Frames(4);
  EXPECT_EQ(pm->uuid, "u-7");
  EXPECT_EQ(pm->username, "maya");
  // A new player's XP: the service hears of the player.
  auto requests = XpRequests();
  ASSERT_EQ(requests.size(), 1u);
  // No save file was written in this test, so the XP reported for the player is 0.
  EXPECT_EQ(requests[0]["existing_xp"], 0);
}

TEST_F(MenuListenersTest, AProfileHeardBeforeTheFilesAreReadWaitsForThem) {
  SaveXp(40);
  BuildMenu();
  Profile profile;
  profile.userId = "u-9";
  profile.username = "ravi";
  HCUIManager::OnProfileLoaded.Invoke(profile);  // before the manager's Start
  // The event has been raised but the saved files are not read yet, so the player still has the
  // local id. Taking the profile at this point could replace the saved 40 XP with a new player's
  // 0.
  EXPECT_EQ(pm->uuid, "local");
  Frames(4);
  EXPECT_EQ(pm->uuid, "u-9");
  EXPECT_EQ(pm->playerData.xp, 40) << "the saved progress is not written over";
  auto requests = XpRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["existing_xp"], 40);
}

TEST_F(MenuListenersTest, TheMenusProfileFetchAnnouncesTheProfile) {
  world->CreateGameObject("Profile API")->AddComponent<ProfileAPI>();
  BuildMenu();
  // Lets the managers start before the listener is added, so what is heard below comes from the
  // fetch and not from a catch-up.
  Frames(2);
  std::vector<std::string> heard;
  HCUIManager::OnProfileLoaded.AddListener(menu, [&](const Profile& p) { heard.push_back(p.userId); });
  // The answer must be queued before the fetch begins, because the transport replies from its
  // queue.
  transport->EnqueueGet(kProfileUrl, Answer::Json(R"({"error":false,"message":"","data":{"userId":"u-3","username":"kit"}})"));
  menu->InitializeProfile();
  Frames(3);
  EXPECT_EQ(heard, std::vector<std::string>{"u-3"});
  EXPECT_EQ(pm->uuid, "u-3") << "the player manager hears it too";
}

// The coin entry is looked up by the game's name followed by "_coins". With the name Sprintvale,
// "Sprintvale_coins":321 gives the label 321, while a list holding just "Other_coins" leaves the
// label alone.
TEST_F(MenuListenersTest, TheProfileCoinsReachTheLabelWhenTheProfileHasThem) {
  struct Case {
    std::string name, profile, label;
  };
  const std::vector<Case> cases = {
      {"this game's coins", R"({"coinsList":{"Other_coins":5,"Sprintvale_coins":321}})", "321"},
      {"another game's only", R"({"coinsList":{"Other_coins":5}})", "0"},
      {"no list", R"({"username":"maya"})", "0"},
  };
  HoldConfiguration();  // names the game
  BuildMenu();
  Frames(2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts the label back, or the 321 of the first case would still be there for the cases that
    // expect no change.
    coins->text = "0";
    ProfileAPI::profileJson = c.profile;
    menu->one();
    // The label is checked at 0.4 seconds and again at 0.6, on either side of the half-second
    // delay.
    Seconds(0.4);
    EXPECT_EQ(coins->text, "0") << "half a second later";
    Seconds(0.2);
    EXPECT_EQ(coins->text, c.label);
  }
}

TEST_F(MenuListenersTest, TheLogoutWipeTakesTheWaitingXpAndCoinsWithIt) {
  BuildMenu();
  Frames(2);
  api->XpRequest(10, 0);  // nobody answers: the gain waits
  api->CoinRequestEndOfQuestion(true);
  Frames(3);
  ASSERT_EQ(APIManager::PendingXp(), 10);
  ASSERT_EQ(PendingCoins::Count(), 1u);
  // Makes sure a player file exists before the logout. Without it the last check below would pass
  // even if the wipe left that file alone.
  pm->SavePlayerData();
  hc->OnLogout.Invoke();
  // The waiting XP is checked in memory as well as on disk, since a value left in memory could be
  // saved again for the next player.
  EXPECT_EQ(APIManager::PendingXp(), 0);
  EXPECT_FALSE(std::filesystem::exists(dataDir / APIManager::PendingXpSaveID));
  EXPECT_FALSE(std::filesystem::exists(dataDir / PendingCoins::SaveID));
  EXPECT_FALSE(std::filesystem::exists(dataDir / PlayerManager::PlayerDataSaveID));
}

}  // namespace
