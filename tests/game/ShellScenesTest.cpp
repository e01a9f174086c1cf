// The app controller, the menu scene and the scene scripts around it, on the
// manual clock in the offline edition.
#include <gtest/gtest.h>

#include <functional>

#include <filesystem>
#include <fstream>

#include "common/auth/DeleteUserRequestReceiver.h"
#include "common/persistence/PrefsManager.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Transform.h"
#include "engine/script/Inspector.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/boss/BossLevelComplete.h"
#include "game/content/APIManager.h"
#include "game/content/PendingCoins.h"
#include "game/content/TopicSpinner.h"
#include "game/race/PlayerManager.h"
#include "tests/game/ShellTestSupport.h"
#include "ui/economy/Config.h"
#include "ui/shell/GameplayUI.h"
#include "ui/shell/MainMenuUI.h"
#include "ui/shell/MenuManager.h"
#include "ui/shell/PopupUI.h"
#include "ui/shell/RotateLoadingIcon.h"
#include "ui/shell/iOSBackHandler.h"

namespace {

using Orvane::Common::UI::GameplayUI;
using Orvane::Common::UI::HCUIManager;
using Orvane::Common::UI::iOSBackHandler;
using Orvane::Common::UI::MainMenuUI;

// Counts captured log entries that contain the text, at most one per entry, since each comparison
// adds 0 or 1.
int LogCount(const std::string& part) {
  int n = 0;
  for (const auto& e : engine::Log::Captured()) n += e.message.find(part) != std::string::npos;
  return n;
}

// The menu is already up when a test body starts. A test that needs preferences in place before
// the menu is built has to call Restart and Offline, and then EnterMenu itself.
class ShellScenesTest : public shell_test::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // Cleared before the menu is entered, so what the first menu logs, such as the app-open event,
    // is still counted.
    engine::Log::ClearCapture();
    EnterMenu();
  }
  // A value the inspector does not offer counts as not ready, so this can be polled while a scene
  // is still changing.
  bool PlayReady() {
    auto v = engine::Inspector::ValueAt("/menu/playInteractable");
    return v && *v == true;
  }
  // The search includes inactive objects, because the spinner is hidden until Play is pressed.
  TopicSpinner* spinner() { return world->FindObjectOfType<TopicSpinner>(true); }
};

TEST_F(ShellScenesTest, TheMenuComesUpWithTheControllerItsScreensAndThePackedConfiguration) {
  ASSERT_NE(hc(), nullptr);
  EXPECT_TRUE(hc()->mainMenuUI->gameObject()->activeInHierarchy());
  EXPECT_FALSE(hc()->gameplayUI->gameObject()->activeInHierarchy());
  EXPECT_FALSE(hc()->popupUI->isShown());
  EXPECT_FALSE(hc()->loadingScreen->activeSelf()) << "the offline edition shows no loading overlay";
  // The offline scoring's reward tables are there from the start.
  EXPECT_FALSE(Orvane::Common::UI::Config::gameConfigJson.empty());
  EXPECT_TRUE(FramesUntil([&] { return PlayReady(); }, 2)) << "the play button waits for the content";
  EXPECT_EQ(engine::Inspector::ValueAt("/menu/coinsText"), "0");
  EXPECT_EQ(engine::Inspector::ValueAt("/menu/levelText"), "Level 1");
}

TEST_F(ShellScenesTest, ASecondCopyOfTheControllerRemovesItselfAndAppOpenGoesOutOnce) {
  HCUIManager* first = hc();
  int heard = 0;
  // The address of the counter serves as the listener's key.
  first->OnButtonSoundPlay.AddListener(&heard, [&] { ++heard; });
  for (int visit = 0; visit < 2; ++visit) {
    world->LoadScene("Menu");
    Frames(2);
  }
  // The same pointer as before both visits: the controller that came first survives, and the later
  // copies give way.
  EXPECT_EQ(hc(), first);
  EXPECT_EQ(world->FindObjectsOfType<HCUIManager>(true).size(), 1u);
  EXPECT_EQ(world->FindObjectsOfType<MainMenuUI>(true).size(), 1u);
  hc()->OnButtonSoundPlay.Invoke();
  EXPECT_EQ(heard, 1) << "listeners stay on the first controller";
  // The menu has been loaded three times by now, once in SetUp and twice here.
  EXPECT_EQ(LogCount("Event:  app-open"), 1);
}

TEST_F(ShellScenesTest, ThePopupAnswersThroughItsCallback) {
  // The back key answers like Cancel, even when the popup shows no cancel button: an empty cancel
  // text hides the button but not that way out.
  struct Case {
    std::string cancelText;
    std::string press;  // "OK", "Cancel" or "back"
    bool cancelShown;
    int answer;  // 1 true, 0 false
  } cases[] = {{"", "OK", false, 1},
               {"No", "OK", true, 1},
               {"No", "Cancel", true, 0},
               {"", "back", false, 0},
               {"No", "back", true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.press + " with cancel '" + c.cancelText + "'");
    // Starts at -1, which is neither answer, so a callback that never runs fails the check too.
    int answer = -1;
    hc()->ShowMessage("Info", "Hello", "OK", c.cancelText, [&](bool ok) { answer = ok; });
    Frames(1);
    EXPECT_EQ(engine::Inspector::ValueAt("/popup/shown"), true);
    EXPECT_EQ(engine::Inspector::ValueAt("/popup/title"), "Info");
    EXPECT_EQ(engine::Inspector::ValueAt("/popup/message"), "Hello");
    EXPECT_EQ(hc()->popupUI->cancelButton->activeSelf(), c.cancelShown);
    EXPECT_EQ(hc()->popupUI->cancelButtonText->text, c.cancelText);
    if (c.press == "back") {
      engine::Input::PressKey(engine::KeyCode::Escape);
      Frames(1);
      engine::Input::ReleaseKey(engine::KeyCode::Escape);
      Frames(1);
    } else {
      ASSERT_TRUE(Click(c.press));
    }
    EXPECT_EQ(answer, c.answer);
    EXPECT_FALSE(hc()->popupUI->isShown());
  }
}

TEST_F(ShellScenesTest, ANewMessageReplacesThePendingCallbackUnheard) {
  int first = 0, second = 0;
  // Both messages are shown before a frame passes. The first callback is dropped altogether, not
  // answered with false.
  hc()->ShowMessage("One", "first", "OK", "", [&](bool) { ++first; });
  hc()->ShowMessage("Two", "second", "OK", "", [&](bool) { ++second; });
  Frames(1);
  ASSERT_TRUE(Click("OK"));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  ASSERT_TRUE(FramesUntil([&] { return !hc()->popupUI->isShown(); }, 1));
  // A popup with no callback closes quietly.
  hc()->ShowMessage("Three", "third", "OK", "");
  Frames(1);
  ASSERT_TRUE(Click("OK"));
  // The callback of the second popup must not linger and answer for the third, which has none.
  EXPECT_EQ(second, 1);
}

TEST_F(ShellScenesTest, WithoutANetworkTheCheckShowsTheNetworkPopup) {
  // The override is static and outlasts the world, so the test clears it on its last line.
  engine::Application::SetReachabilityOverride(engine::NetworkReachability::NotReachable);
  // The check is more than a query: when there is no network it puts up the popup itself.
  EXPECT_FALSE(hc()->IsInternetConnected());
  EXPECT_EQ(engine::Inspector::ValueAt("/popup/title"), "Network Error");
  EXPECT_EQ(engine::Inspector::ValueAt("/popup/message"), "Check your internet connection");
  EXPECT_FALSE(hc()->popupUI->cancelButton->activeSelf());
  engine::Application::SetReachabilityOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  // Closes the popup first, so that the check below can show that a successful test of the network
  // opens none.
  hc()->popupUI->OnOkButtonPress();
  EXPECT_TRUE(hc()->IsInternetConnected());
  EXPECT_FALSE(hc()->popupUI->isShown());
  engine::Application::ClearReachabilityOverride();
}

TEST_F(ShellScenesTest, TheOverlaysShowAndHideAndTheLoadingIconTurns) {
  hc()->SetLoadingScreen(true, "Loading config...");
  EXPECT_TRUE(hc()->loadingScreen->activeSelf());
  EXPECT_EQ(hc()->loadingText->text, "Loading config...");
  auto* icon = hc()->loadingScreen->GetComponentInChildren<Orvane::Common::UI::RotateLoadingIcon>();
  ASSERT_NE(icon, nullptr);
  Seconds(0.5);
  // 75 degrees after half a second, which is a turn of 150 degrees per second.
  EXPECT_NEAR(icon->transform()->localEulerAngles().z, 75, 0.5);
  // The overlay blocks the menu underneath.
  EXPECT_FALSE(engine::EventSystem::FindClickable("Play").target);
  // The text is taken over even when the overlay is being hidden.
  hc()->SetLoadingScreen(false, "Loading...");
  EXPECT_FALSE(hc()->loadingScreen->activeSelf());
  EXPECT_EQ(hc()->loadingText->text, "Loading...");

  hc()->ShowWaitingScreen(true);
  EXPECT_TRUE(hc()->waitingScreen->activeSelf());
  hc()->ShowWaitingScreen(false);
  EXPECT_FALSE(hc()->waitingScreen->activeSelf());
}

TEST_F(ShellScenesTest, TheInRaceScreenShowsProgressAndCoins) {
  auto* ui = hc()->gameplayUI;
  // Stored before the screen is activated, because the coins are expected right after activation,
  // with no frame run.
  Orvane::Common::PersistentStorage::PrefsManager::SetCoins(42);
  ui->gameObject()->SetActive(true);
  EXPECT_EQ(ui->coinsText->text, "42");
  hc()->OnLevelProgresUpdate.Invoke(0.25f);
  EXPECT_FLOAT_EQ(ui->levelProgressbar->fillAmount(), 0.25f);
  // The argument is the visibility, not a yes to hiding: false takes the bar away.
  ui->HideProgressBar(false);
  EXPECT_FALSE(ui->levelProgressbar->gameObject()->activeInHierarchy());
  ui->gameObject()->SetActive(false);
  // Deactivating the screen ends its listening, so the fill keeps the 0.25 from before.
  hc()->OnLevelProgresUpdate.Invoke(0.75f);
  EXPECT_FLOAT_EQ(ui->levelProgressbar->fillAmount(), 0.25f) << "a hidden screen does not listen";
}

TEST_F(ShellScenesTest, TheMainMenuShowsTheLevelItsDotsAndTheBoss) {
  // Levels come in groups of five: the dots give the place in the group and the boss changes with
  // each group. Level 11 is the first of the third group, so one dot and boss index 2; level 16
  // starts the fourth group and wraps to boss 0. Level 0 is the edge case, with five dots and the
  // first boss.
  struct Case {
    int level, dots, boss;
  } cases[] = {{1, 1, 0}, {5, 5, 0}, {6, 1, 1}, {11, 1, 2}, {16, 1, 0}, {0, 5, 0}, {10, 5, 1}};
  auto* menu = hc()->mainMenuUI;
  for (const auto& c : cases) {
    hc()->UpdateLevelNumber(c.level);
    EXPECT_EQ(menu->levelNumberText->text, "Level " + std::to_string(c.level));
    int shown = 0;
    for (auto* dot : menu->levelsIndicator) shown += dot->activeSelf();
    EXPECT_EQ(shown, c.dots) << "level " << c.level;
    EXPECT_EQ(menu->bossImage->sprite, menu->bossSprites[c.boss]) << "level " << c.level;
  }
}

TEST_F(ShellScenesTest, PlayWithNobodyListeningOnlyMakesTheButtonSound) {
  ASSERT_TRUE(FramesUntil([&] { return PlayReady(); }, 2));
  // The Menu Manager is what acts on Play, so without it the press must change neither the screen
  // nor the scene. The frame after it lets the removal finish before the click.
  world->Destroy(world->Find("Menu Manager"));
  Frames(1);
  int sounds = 0;
  hc()->OnButtonSoundPlay.AddListener(&sounds, [&] { ++sounds; });
  ASSERT_TRUE(Click("Play"));
  EXPECT_EQ(sounds, 1);
  EXPECT_TRUE(hc()->mainMenuUI->gameObject()->activeInHierarchy());
  EXPECT_EQ(world->activeScene(), "Menu");
}

TEST_F(ShellScenesTest, PlayStartsTheWarmUpOrShowsTheSpinner) {
  // The warm-up race comes up only when it has not been raced and the switch is on or was never
  // set. Either reason alone, the switch off or the warm-up done, leads to the spinner.
  struct Case {
    const char* name;
    int dailyWarmup;  // -1: absent
    bool warmupDone;
    bool spinner;
  } cases[] = {{"a new player", -1, false, false},
               {"the switch off", 0, false, true},
               {"the warm-up raced", -1, true, true},
               {"switch on, raced", 1, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp has already entered a menu, so each case starts over and writes its preference before
    // the new menu is built.
    Restart();
    Offline();
    if (c.dailyWarmup >= 0) engine::PlayerPrefs::SetInt("DAILYWARMUP", c.dailyWarmup);
    EnterMenu();
    ASSERT_TRUE(FramesUntil([&] { return PlayReady(); }, 2));
    // Set on the live manager only after the menu is ready, since a fresh menu brings a fresh
    // instance.
    PlayerManager::Instance->hasCompletedTutorial = c.warmupDone;
    ASSERT_TRUE(Click("Play"));
    Frames(1);
    EXPECT_FALSE(hc()->mainMenuUI->gameObject()->activeInHierarchy());
    EXPECT_TRUE(hc()->gameplayUI->gameObject()->activeInHierarchy());
    if (c.spinner) {
      EXPECT_EQ(world->activeScene(), "Menu");
      EXPECT_TRUE(spinner()->gameObject()->activeInHierarchy());
    } else {
      EXPECT_EQ(world->activeScene(), "Game_1");
    }
    // Without this the third case, which wants the switch absent, could find the 0 stored by the
    // second.
    engine::PlayerPrefs::DeleteAll();
  }
}

TEST_F(ShellScenesTest, TheWarmUpSwitchFlipsTheDailyWarmUp) {
  auto* check = world->Find("Menu Canvas/Warm-up/Check");
  ASSERT_NE(check, nullptr);
  EXPECT_TRUE(check->activeSelf()) << "on by default";
  ASSERT_TRUE(Click("Warm-up"));
  // Here and below, the default passed in is the opposite of the expected value, so an unwritten
  // key cannot pass for a flip.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("DAILYWARMUP", 1), 0);
  EXPECT_FALSE(check->activeSelf());
  EXPECT_FALSE(MenuManager::WarmupDue());
  ASSERT_TRUE(Click("Warm-up"));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("DAILYWARMUP", 0), 1);
  EXPECT_TRUE(check->activeSelf());
  EXPECT_TRUE(MenuManager::WarmupDue());
}

TEST_F(ShellScenesTest, TheSpinnersResultLoadsTheRaceOnItsTopic) {
  ASSERT_TRUE(FramesUntil([&] { return PlayReady(); }, 2));
  PlayerManager::Instance->hasCompletedTutorial = true;
  // The wheel may land on the boss, so the test spins up to ten times until a topic comes up. The
  // assertion after the loop catches the case where none did.
  for (int tries = 0; tries < 10; ++tries) {
    ASSERT_TRUE(Click("Play"));
    ASSERT_TRUE(FramesUntil([&] { return spinner()->imageButBigger->activeSelf(); }, 20));
    if (!spinner()->isBoss) break;
    // The boss: its fight, left as its result screen's menu button leaves
    // it (through "splash", which brings a new player manager).
    ASSERT_TRUE(Click("Spin Result"));
    ASSERT_TRUE(FramesUntil([&] { return world->activeScene() == "Boss"; }, 2));
    Frames(1);
    world->FindObjectOfType<BossLevelComplete>(true)->GoToScene();
    ASSERT_TRUE(FramesUntil([&] { return world->activeScene() == "Menu" && PlayReady(); }, 5));
    EXPECT_TRUE(hc()->mainMenuUI->gameObject()->activeInHierarchy());
    // The flag is set again on the new manager, so the next Play opens the spinner and not the
    // warm-up.
    PlayerManager::Instance->hasCompletedTutorial = true;
  }
  ASSERT_FALSE(spinner()->isBoss);
  // Copied before the click, so that the topic can be compared across the scene change.
  std::string topic = APIManager::Instance->topic;
  EXPECT_TRUE(APIManager::Instance->isTopicPicked);
  // Each wheel item covers 60 degrees, so the angle divided by 60 is its index: 120 gives item 2.
  EXPECT_EQ(spinner()->wheelItems[spinner()->finalAngle / 60].name, topic);
  ASSERT_TRUE(Click("Spin Result"));
  ASSERT_TRUE(FramesUntil([&] { return world->activeScene() == "Game_1"; }, 1));
  EXPECT_EQ(APIManager::Instance->topic, topic);
}

TEST_F(ShellScenesTest, TheResetSceneMarksTheWarmUpOnTheNewPlayerManagerAtOnce) {
  ASSERT_TRUE(FramesUntil([&] { return PlayReady(); }, 2));
  // The reference turns false once its object is destroyed, which lets the test see the old
  // manager go without touching freed memory.
  engine::Ref<PlayerManager> before(PlayerManager::Instance);
  world->LoadScene("Reset");
  Frames(1);
  ASSERT_EQ(world->activeScene(), "Reset");
  // Frame by frame: from the first frame of the new menu on, its player
  // manager has the warm-up marked done.
  bool sawMenu = false;
  // The bound of 120 frames keeps a scene that never returns to the menu from hanging the test.
  for (int i = 0; i < 120 && !sawMenu; ++i) {
    Frames(1);
    if (world->activeScene() != "Menu") continue;
    sawMenu = true;
    ASSERT_NE(PlayerManager::Instance, nullptr);
    EXPECT_FALSE(before) << "the old manager is gone";
    EXPECT_TRUE(PlayerManager::Instance->hasCompletedTutorial);
  }
  ASSERT_TRUE(sawMenu);
  // So the quickest press of Play opens the spinner, not a second warm-up.
  ASSERT_TRUE(FramesUntil([&] { return PlayReady(); }, 2));
  ASSERT_TRUE(Click("Play"));
  Frames(1);
  EXPECT_EQ(world->activeScene(), "Menu");
  EXPECT_TRUE(spinner()->gameObject()->activeInHierarchy());
  EXPECT_EQ(world->Find("Reset Bar"), nullptr) << "the reset script leaves once its work is done";
}

TEST_F(ShellScenesTest, TheSplashSceneRebuildsTheMenusManagers) {
  // Both references are taken before the scene change, as the static Instance pointers will name
  // the new objects afterwards.
  engine::Ref<PlayerManager> pm(PlayerManager::Instance);
  engine::Ref<APIManager> api(APIManager::Instance);
  world->LoadScene("splash");
  Frames(2);
  // The old managers must be gone while the splash scene is up, not merely replaced once the menu
  // returns.
  EXPECT_FALSE(pm);
  EXPECT_FALSE(api);
  Seconds(1.1);
  EXPECT_EQ(world->activeScene(), "Menu");
  EXPECT_NE(PlayerManager::Instance, nullptr);
  EXPECT_NE(APIManager::Instance, nullptr);
}

// Mended: the menu's new player manager after "splash" (a boss fight, a
// login) or a logout started with the warm-up flag clear, so the child raced
// the warm-up again (and offline lost its coins again).
TEST_F(ShellScenesTest, TheWarmUpStaysDoneForTheWholeRun) {
  struct Case {
    const char* way;
    std::function<void()> leave;
  };
  const Case cases[] = {{"through splash", [&] { world->LoadScene("splash"); }},
                        {"logout", [&] { hc()->OnLogout.Invoke(); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    ASSERT_TRUE(FramesUntil([&] { return PlayReady(); }, 2));
    PlayerManager::Instance->hasCompletedTutorial = true;  // the warm-up raced
    c.leave();
    // Without these frames the wait below could be met at once by the old menu, which is still
    // active and ready.
    Frames(3);  // the scene change has happened
    ASSERT_TRUE(FramesUntil([&] { return world->activeScene() == "Menu" && PlayReady(); }, 5));
    ASSERT_NE(PlayerManager::Instance, nullptr);
    EXPECT_TRUE(PlayerManager::Instance->hasCompletedTutorial);
    EXPECT_FALSE(MenuManager::WarmupDue());
  }
  // A new run races the warm-up first again.
  Restart();
  Offline();
  EnterMenu();
  // The flag lives as long as the run and no longer, so a restart brings the warm-up back.
  EXPECT_FALSE(PlayerManager::Instance->hasCompletedTutorial);
}

TEST(iOSBackSwipe, StartsNearTheLeftEdgeAndMovesRight) {
  engine::World world;
  auto* handler = world.CreateGameObject("Back")->AddComponent<iOSBackHandler>();
  // Each limit is tried from both sides. A start at x 39 counts and one at 40 does not; a move of
  // 21 to the right counts and one of 20 does not. The swipe must also be more sideways than
  // upright: 30 across with 40 up is refused, and so is a move to the left.
  struct Case {
    engine::Vector2 from, to;
    bool back;
  } cases[] = {{{39, 500}, {64, 510}, true}, {{40, 500}, {65, 510}, false}, {{10, 500}, {30, 505}, false},
               {{10, 500}, {31, 505}, true}, {{10, 500}, {40, 540}, false}, {{30, 500}, {0, 500}, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(handler->IsBackSwipe(c.from, c.to), c.back) << c.from.x << "→" << c.to.x;
  }
}

// What waited for the service belongs to the deleted account: the deletion's
// wipe takes both waiting files, as the logout's does.
TEST_F(ShellScenesTest, AnAccountDeletionTakesTheWaitingReportsWithIt) {
  const auto dir = engine::Application::persistentDataPath();
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before anything reads it.
  std::ofstream(dir / PendingCoins::SaveID)
      << R"({"balance":0,"version":-1,"reports":[{"report_id":"a","body":"{}","amount":5}]})";
  std::ofstream(dir / APIManager::PendingXpSaveID) << R"({"xp":10,"unseen":0})";
  // Proves that the handwritten file is read as one waiting report; otherwise its later absence
  // would say little.
  ASSERT_EQ(PendingCoins::Count(), 1u);
  ASSERT_NE(hc()->deleteUserRequestReceiver, nullptr);
  // Raises the receiver's success event directly, so the wipe is tested without a deletion request
  // being sent.
  hc()->deleteUserRequestReceiver->OnDeleteUserSuccessfulEvent.Invoke({});
  Frames(2);
  EXPECT_FALSE(std::filesystem::exists(dir / PendingCoins::SaveID));
  EXPECT_FALSE(std::filesystem::exists(dir / APIManager::PendingXpSaveID));
}

}  // namespace
