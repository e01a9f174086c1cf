/*
 * Runs the menu scene by reacting to events of HCUIManager, PlayerManager and APIManager. Play is
 * locked in Awake and unlocked when the content is ready; pressing it then opens the topic spinner
 * or loads a race. Level and challenge data from PlayerManager end up in the level bar, the level
 * label and the unlocked rewards. levelBarUpdated stops the bar from being filled again until a
 * sign-in or logout clears it. Login and logout also lead back through the splash scene, so this
 * object can be gone before an answer arrives.
 */
#include "ui/shell/MenuManager.h"

#include "common/persistence/PrefsManager.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Time.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Renderer.h"
#include "engine/platform/GameAnalytics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/content/APIManager.h"
#include "game/content/DebugDropdown.h"
#include "game/content/PendingCoins.h"
#include "game/content/TopicSpinner.h"
#include "game/race/LevelBar.h"
#include "game/race/PlayerManager.h"
#include "ui/economy/Config.h"
#include "ui/profile/ProfileAPI.h"
#include "ui/shell/HCUIManager.h"
#include "ui/shell/MainMenuUI.h"
#include "ui/shell/SoundHandler.h"

using Orvane::Common::PersistentStorage::PrefsManager;
using Orvane::Common::UI::Config;
using Orvane::Common::UI::HCUIManager;
using Orvane::Common::UI::Profile;
using Orvane::Common::UI::ProfileAPI;

namespace {
HCUIManager* Hc() { return HCUIManager::Instance; }
}  // namespace

void MenuManager::Awake() {
  // The engine runs at its own fixed 60 frames a second; nothing to set here.
  if (!tapToPlay && Hc() && Hc()->mainMenuUI) tapToPlay = Hc()->mainMenuUI->gameObject()->GetComponentInChildren<engine::Button>(true);
  // Has to follow the tapToPlay lookup, whose result it copies, and come before the content
  // manager is handed the button below.
  if (!playButton) playButton = tapToPlay;
  if (!coin_text && Hc() && Hc()->mainMenuUI) coin_text = Hc()->mainMenuUI->coinsText;
  if (auto* api = APIManager::Instance) {
    api->playButton = playButton;
    api->debugDropdown = debugDropdown;
  }
  // The play button waits for the content (ActivateTapToPlay, or the content
  // manager once it has parsed a sheet).
  if (tapToPlay) tapToPlay->interactable = false;
  if (HCUIManager::IsOfflineVersion) {
    for (auto* go : offlineGOToHide) {
      if (go) go->SetActive(false);
    }
  }
  // Made only if the player's data is already set when the menu awakes. It hangs from the app
  // controller's transform, not from an object of this scene.
  if (PlayerManager::Instance && PlayerManager::Instance->playerDataSet && coinAnimation.build && Hc()) {
    world().Instantiate(coinAnimation, Hc()->transform());
  }
}

void MenuManager::OnEnable() {
  if (auto* hc = Hc()) {
    // Listeners are registered with this object as their key, which is how OnDisable finds them
    // again. A listener added here needs its removal there.
    hc->OnPlay.AddListener(this, [this] { OnTapToPlay(); });
    hc->OnUpdateMusicVolume.AddListener(this, [this](float v) { OnUpdateMusicVolumeHandler(v); });
    hc->OnUpdateSFXVolume.AddListener(this, [this](float v) { OnUpdateSFXVolumeHandler(v); });
    // The bar is reset first, since clear_pref goes on to delete the saved data and load other
    // scenes.
    hc->OnLogout.AddListener(this, [this] {
      UserLoggedOut();
      clear_pref();
    });
    // UserSignedIn comes first: while levelBarUpdated is still set, UpdateBar returns at once and
    // the bar would keep the previous player's values. The profile is requested before the move to
    // the splash scene begins.
    hc->OnLoginSuccessfulEvent.AddListener(this, [this] {
      UserSignedIn();
      InitializeProfile();
      two();
      one();
      if (PlayerManager::Instance) PlayerManager::Instance->SetPlayerData();
    });
    hc->OnRegisterSuccessfulEvent.AddListener(this, [this] { two(); });
  }
  // The event is static, so it is heard even without a controller instance. Setting configHeard_
  // keeps Start from handling the same configuration a second time.
  HCUIManager::OnConfigLoaded.AddListener(this, [this] {
    configHeard_ = true;
    UserConfigLoaded();
  });
  AttachPlayerManager();
  engine::platform::GameAnalytics::Get().NewDesignEvent("Visted:MainMenu");
}

void MenuManager::OnDisable() {
  engine::Debug::Log("unreg on play");
  if (auto* hc = Hc()) {
    hc->OnPlay.RemoveListener(this);
    hc->OnUpdateMusicVolume.RemoveListener(this);
    hc->OnUpdateSFXVolume.RemoveListener(this);
    hc->OnLogout.RemoveListener(this);
    hc->OnLoginSuccessfulEvent.RemoveListener(this);
    hc->OnRegisterSuccessfulEvent.RemoveListener(this);
  }
  HCUIManager::OnConfigLoaded.RemoveListener(this);
  DetachPlayerManager();
  if (auto* api = APIManager::Instance) api->OnSentenceReady.RemoveListener(this);
}

void MenuManager::AttachPlayerManager() {
  auto* pm = PlayerManager::Instance;
  if (!pm) return;
  pm->OnChallengesReady.AddListener(this, [this] { ChallengeDataReady(); });
  pm->OnUserLevelReady.AddListener(this, [this] { UserLevelReady(); });
  pm->PlayerDataReady.AddListener(this, [this] { UpdateBar(); });
}

void MenuManager::DetachPlayerManager() {
  auto* pm = PlayerManager::Instance;
  if (!pm) return;
  pm->OnChallengesReady.RemoveListener(this);
  pm->OnUserLevelReady.RemoveListener(this);
  pm->PlayerDataReady.RemoveListener(this);
}

void MenuManager::Start() {
  if (bear) bear->SetBool("run", true);
  if (auto* hc = Hc()) hc->UpdateCoins();
  // The challenges may have been ready before this menu began to listen, so they are checked once
  // without waiting for the event.
  ChallengeDataReady();
  if (auto* api = APIManager::Instance) api->OnSentenceReady.AddListener(this, [this] { ActivateTapToPlay(); });
  // A content manager that kept its sheet from an earlier visit has nothing
  // left to announce: its play button is ready now.
  if (auto* api = APIManager::Instance; api && !api->configData.topics.empty()) ActivateTapToPlay();
  ShowLevelNumber();
  // Online the start-up can have the configuration before this scene is
  // built (every menu visit brings a new manager): act on it as if heard.
  // The offline edition reads its packed configuration once, at start-up.
  if (!HCUIManager::IsOfflineVersion && !configHeard_ && !Config::commonConfig.empty()) UserConfigLoaded();
}

void MenuManager::Update() {
  if (!rend) return;
  if (auto material = rend->material()) {
    // The offset is computed from the total time, not added up frame by frame: at speed 0.5 it is
    // 5 after ten seconds. A repeating texture looks the same at every whole number.
    material->SetMainTextureOffset(engine::Vector2(engine::Time::time() * scrollSpeed, 0));
  }
}

// True sends OnTapToPlay straight to LoadScene, false to the spinner. The warm-up is due while the
// tutorial is unfinished, no debug list is selected and DAILYWARMUP is 1. An unset key reads as 1,
// and a missing PlayerManager counts as an unfinished tutorial.
bool MenuManager::WarmupDue() {
  bool tutorialDone = PlayerManager::Instance && PlayerManager::Instance->hasCompletedTutorial;
  bool debugList = APIManager::Instance && APIManager::Instance->isDebugListSelected;
  return !tutorialDone && !debugList && engine::PlayerPrefs::GetInt("DAILYWARMUP", 1) == 1;
}

void MenuManager::OnTapToPlay() {
  if (!WarmupDue()) {
    if (topicSpinner) topicSpinner->gameObject()->SetActive(true);
    return;
  }
  LoadScene();
}

void MenuManager::LoadScene() {
  engine::Debug::Log("Trying to load scene...");
  // isBoss is read at this moment, so the spinner must have settled it before the call. With no
  // spinner the choice is "Game_1".
  world().LoadScene(topicSpinner && topicSpinner->isBoss ? "Boss" : "Game_1");
}

void MenuManager::ActivateTapToPlay() {
  // The content can become ready while another scene is active; the button is then left alone.
  if (world().activeScene() != "Menu" || !tapToPlay) return;
  tapToPlay->interactable = true;
  tapToPlay->gameObject()->SetActive(true);
}

// Runs from Start and from two PlayerManager events, so repeating it must do no harm. GetSkin and
// GetAccessory serve as the marks that a reward was already given: a second run neither selects it
// again over the player's own choice nor reopens the popup.
void MenuManager::ChallengeDataReady() {
  auto* pm = PlayerManager::Instance;
  if (!pm) return;
  if (pm->challenges.hasWonTournamentLeaderboard && !PrefsManager::GetSkin("Gold Skin")) {
    PrefsManager::SetSkin("Gold Skin");
    PrefsManager::SetSelectedSkin("Gold Skin");
  }
  // Level 9 stops here and level 10 goes on. The gold skin does not depend on the level, so it is
  // dealt with before this test.
  if (pm->userLevel < 10) {
    engine::Debug::Log("level not recognised yet");
    return;
  }
  // Saved ahead of the accessory test, so the flag is also written for a player who already owns
  // the eyes.
  pm->challenges.hasReachedLevel10 = true;
  pm->SaveChallenges();
  engine::Debug::Log("Over lvl 10");
  if (PrefsManager::GetAccessory("Eyes")) return;
  PrefsManager::SetAccessory("Eyes");
  PrefsManager::SetSelectedAccessory("Glasses", "Eyes");
  if (claimPopup) claimPopup->SetActive(true);
  if (claimIconLvl10) {
    // The loop hides all children of the parent, this icon included, so the icon must be switched
    // on after it.
    if (auto* parent = claimIconLvl10->transform()->parent()) {
      for (auto* sibling : parent->children()) sibling->gameObject()->SetActive(false);
    }
    claimIconLvl10->SetActive(true);
  }
}

void MenuManager::UpdateBar() {
  auto* pm = PlayerManager::Instance;
  // Leaves levelBarUpdated unset when the data is not there yet, so that a later event can still
  // fill the bar.
  if (levelBarUpdated || !pm || !pm->playerDataSet) return;
  if (auto* bar = pm->levelBar.get()) {
    // The bar's UpdateBar takes no arguments: level and XP reach it through these fields, which
    // therefore have to be set first.
    bar->oldLevel = pm->userLevel;
    bar->previousXp = pm->playerData.xp;
    bar->UpdateBar();
  }
  levelBarUpdated = true;
  ShowLevelNumber();
}

void MenuManager::ShowLevelNumber() {
  // The main menu's label follows the player's XP (the level bar animates to
  // the same level).
  auto* pm = PlayerManager::Instance;
  if (!pm || !pm->playerDataSet || !Hc()) return;
  // The level comes from the XP and not from userLevel, the value that ChallengeDataReady tests
  // and UpdateBar gives to the bar.
  Hc()->UpdateLevelNumber(PlayerManager::LevelOfXp(pm->playerData.xp));
}

void MenuManager::UserConfigLoaded() {
  engine::Debug::Log("user signed in");
  auto* pm = PlayerManager::Instance;
  if (!pm) return;
  pm->UpdateXpToDB();
  // Cleared before UpdateBar passes the bar its new values.
  if (auto* bar = pm->levelBar.get()) bar->levelCalculated = false;
  engine::Debug::Log("USER XP LEVEL IS" + std::to_string(pm->playerData.xp));
  UpdateBar();
}

void MenuManager::UserSignedIn() { levelBarUpdated = false; }

void MenuManager::UserLoggedOut() {
  engine::Debug::Log("user logged out");
  if (auto* pm = PlayerManager::Instance; pm && pm->levelBar) pm->levelBar->ResetBar();
  levelBarUpdated = false;
}

void MenuManager::UserLevelReady() {
  UpdateBar();
  ChallengeDataReady();
  // Needed although UpdateBar can set the label too, because that call returns early once the bar
  // has been filled.
  ShowLevelNumber();
}

void MenuManager::InitializeProfile() {
  ProfileAPI* api = Hc() ? Hc()->profileAPI : nullptr;
  // The controller's own service is preferred; the search through the world is the fallback.
  if (!api) api = world().FindObjectOfType<ProfileAPI>(true);
  if (!api) {
    engine::Debug::LogError("No profile service: the profile is not fetched");
    return;
  }
  // The back-to-splash routine that follows destroys this menu: an answer
  // that finds it gone is the next menu's business.
  engine::Ref<MenuManager> self(this);
  api->GetProfile([self](const Profile& profile) {
    if (self.get()) HCUIManager::OnProfileLoaded.Invoke(profile);
  });
}

void MenuManager::one() { StartCoroutine(ProfileCoins()); }

void MenuManager::two() { StartCoroutine(ToSplash()); }

engine::Routine MenuManager::ToSplash() {
  world().LoadScene("splash");
  co_await engine::WaitForSeconds(0.2);
}

// The name from the loaded configuration wins, and the one in the controller's config is used only
// when that is missing or empty. A game named "abc" gives "abc_coins".
std::string MenuManager::CoinsMemberName() {
  std::string game = Config::commonConfig.game_name.value_or("");
  if (game.empty() && Hc() && Hc()->config) game = Hc()->config->gameName;
  return game + "_coins";
}

engine::Routine MenuManager::ProfileCoins() {
  // The scene may be replaced during the half-second wait, so the label is held through a Ref and
  // tested again afterwards.
  engine::Ref<engine::Text> label(coin_text);
  co_await engine::WaitForSeconds(0.5);
  if (!label || !ProfileAPI::profileJson) co_return;
  // The last argument turns exceptions off: malformed text yields a discarded value, which fails
  // the is_object test and leaves the label unchanged.
  auto profile = engine::json::Json::parse(*ProfileAPI::profileJson, nullptr, false);
  if (!profile.is_object()) co_return;
  auto list = profile.find("coinsList");
  if (list == profile.end() || !list->is_object()) co_return;
  auto coins = list->find(CoinsMemberName());
  // Only whole numbers are accepted. 120 is shown, while 120.5 or the string "120" leaves the
  // label as it was.
  if (coins == list->end() || !coins->is_number_integer()) co_return;
  label->text = std::to_string(coins->get<long long>());
}

void MenuManager::clear_pref() {
  // Only the file deletion needs PlayerManager; the preferences below are wiped in any case.
  if (auto* pm = PlayerManager::Instance; pm && pm->fileManager) {
    // The XP and coins still waiting for the service belong to the player
    // leaving.
    for (const char* file : {PlayerManager::PlayerDataSaveID, "user_prefs", "glyphdash-tournamentleaderboarddata",
                             APIManager::PendingXpSaveID, PendingCoins::SaveID}) {
      pm->fileManager->Delete(file);
    }
  }
  // Both stores are emptied before the scenes load, so the next menu reads defaults, such as 1 for
  // DAILYWARMUP.
  engine::PlayerPrefs::DeleteAll();
  PrefsManager::DeleteAll();
  engine::Debug::Log("looooogout");
  world().LoadScene("splash");
  world().LoadScene("Menu");
}

void MenuManager::OnUpdateMusicVolumeHandler(float value) {
  engine::Debug::Log(std::to_string(value));
  if (auto* pm = PlayerManager::Instance) {
    // Stored before UpdatedMusic is raised, so a listener that reads audioData sees the new value.
    // The preference below is written even without a PlayerManager.
    pm->audioData.musicVolume = value;
    pm->UpdatedMusic.Invoke();
  }
  engine::PlayerPrefs::SetFloat("MUSIC", value);
  if (soundHandler) soundHandler->SetVolume(value);
}

void MenuManager::OnUpdateSFXVolumeHandler(float value) {
  engine::Debug::Log(std::to_string(value));
  if (auto* pm = PlayerManager::Instance) {
    // Keeps the same order as the music handler: the value first, then the event.
    pm->audioData.sfxVolume = value;
    pm->UpdatedSFX.Invoke();
  }
  engine::PlayerPrefs::SetFloat("SOUND", value);
  if (soundHandler) soundHandler->SetVolume(value);
}

void MenuManager::soundon() {
  if (!sound) return;
  if (auto* source = sound->GetComponent<engine::AudioSource>()) source->Play();
}

void MenuManager::soundoff() {
  if (!sound) return;
  if (auto* source = sound->GetComponent<engine::AudioSource>()) source->Stop();
}
