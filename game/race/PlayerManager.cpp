#include "game/race/PlayerManager.h"

#include <algorithm>
#include <chrono>

#include "common/persistence/FileManager.h"
#include "common/persistence/PrefsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/World.h"
#include "engine/script/Inspector.h"
#include "game/content/APIManager.h"
#include "game/race/LevelBar.h"
#include "ui/economy/ShopInspector.h"
#include "ui/profile/ProfileAPI.h"
#include "ui/shell/HCUIManager.h"

using Orvane::Common::PersistentStorage::FileManager;
using Orvane::Common::PersistentStorage::PersistentData;
using Orvane::Common::PersistentStorage::PrefsManager;
using Orvane::Common::UI::HCUIManager;
using Orvane::Common::UI::Profile;
using Orvane::Common::UI::ProfileAPI;
using Json = engine::json::Json;

engine::StaticReset PlayerManager::staticReset([] {
  Instance = nullptr;
  warmUpRacedThisRun_ = false;
});

namespace {

void RegisterInspectorKeys() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  engine::Inspector::Register("player", []() -> Json {
    PlayerManager* pm = PlayerManager::Instance;
    // What the bear wears comes from the shop's choice, with or without a
    // player manager.
    if (!pm) return {{"look", Orvane::Common::UI::PlayerLook()}};
    return {{"look", Orvane::Common::UI::PlayerLook()},
            {"data", engine::json::ToJson(pm->playerData)},
            {"hasCompletedTutorial", pm->hasCompletedTutorial},
            {"userLevel", pm->userLevel},
            {"level", PlayerManager::LevelOfXp(pm->playerData.xp)},
            {"playerDataSet", pm->playerDataSet},
            {"boss", engine::json::ToJson(pm->bossData)},
            {"challenges", engine::json::ToJson(pm->challenges)}};
  });
  engine::Inspector::Register("prefs", []() -> Json {
    const auto* map = PrefsManager::Map();
    if (!map) return nullptr;
    return Json(*map);
  });
  engine::Inspector::Register("levelBar", []() -> Json {
    PlayerManager* pm = PlayerManager::Instance;
    LevelBar* bar = pm ? pm->levelBar.get() : nullptr;
    if (!bar) return nullptr;
    return {{"text", bar->levelText}, {"width", bar->width()}, {"animating", bar->animationReady}};
  });
}

}  // namespace

PlayerManager::PlayerManager() : fileManager(std::make_unique<PersistentData>(std::make_shared<FileManager>())) {}

void PlayerManager::Awake() {
  RegisterInspectorKeys();
  engine::Debug::Log("Player mananger ready");
  if (Instance && Instance != this) {
    world().Destroy(gameObject());
    return;
  }
  Instance = this;
  isInstance_ = true;
  world().DontDestroyOnLoad(gameObject());
  // The warm-up is the first race of the run, not of each manager.
  if (warmUpRacedThisRun_) hasCompletedTutorial = true;
}

void PlayerManager::OnEnable() {
  if (!isInstance_) return;
  HCUIManager::OnProfileLoaded.AddListener(this, [this](const Profile& profile) {
    profileHeard_ = true;
    SetProfileDatad(profile);
  });
  if (auto* hc = HCUIManager::Instance) {
    hc->OnLoginSuccessfulEvent.AddListener(this, [this] { SetProfileData(); });
    hc->OnRegisterSuccessfulEvent.AddListener(this, [this] { SetProfileData(); });
  }
}

void PlayerManager::OnDisable() {
  HCUIManager::OnProfileLoaded.RemoveListener(this);
  if (auto* hc = HCUIManager::Instance) {
    hc->OnLoginSuccessfulEvent.RemoveListener(this);
    hc->OnRegisterSuccessfulEvent.RemoveListener(this);
  }
}

void PlayerManager::Start() {
  if (!isInstance_) return;
  SetChallengesData();
  SetBossData();
  SetPlayerData();
  audioData.musicVolume = engine::PlayerPrefs::GetFloat("MUSIC", 1);
  audioData.sfxVolume = engine::PlayerPrefs::GetFloat("SOUND", 1);
  playerDataSet = true;
  // Gains whose answers never reached a player manager (the game ended, or
  // the scene changed, while they were on their way) count now.
  if (int unseen = APIManager::TakeUnseenXp(); unseen > 0) {
    playerData.xp += unseen;
    SavePlayerData();
  }
  PlayerDataReady.Invoke();
  AlertOtherScripts();
  // The start-up may have fetched the profile before this manager was made
  // (every menu visit brings a new one) or before it had read its files.
  if (profileBeforeData_) {
    Profile profile = std::move(*profileBeforeData_);
    profileBeforeData_.reset();
    SetProfileDatad(profile);
  } else if (!profileHeard_ && ProfileAPI::profileJson) {
    SetProfileDatad(ProfileAPI::profile);
  }
}

void PlayerManager::OnDestroy() {
  if (!isInstance_) return;
  if (hasCompletedTutorial) warmUpRacedThisRun_ = true;
  if (Instance == this) Instance = nullptr;
}

void PlayerManager::AlertOtherScripts() {
  engine::Debug::Log("Player level " + std::to_string(LevelOfXp(playerData.xp)) + ", XP " +
                     std::to_string(playerData.xp));
}

std::string PlayerManager::PlayerDataJson() const { return engine::json::Dump(playerData); }

void PlayerManager::SetPlayerData() {
  PlayerData loaded = fileManager->Load<PlayerData>(PlayerDataSaveID);
  if (loaded.wpm == 0) loaded.wpm = kDefaultWpm;
  if (loaded.cpm == 0) loaded.cpm = kDefaultCpm;
  if (loaded.bossHealth <= 0) loaded.bossHealth = kDefaultBossHealth;
  loaded.usernameAndScore.username = loaded.username;
  loaded.usernameAndScore.targetScore = 0;
  loaded.usernameAndScore.scoreWithFinalPush = 0;
  playerData = std::move(loaded);
}

void PlayerManager::SetBossData() {
  bossData = fileManager->Load<BossData>(BossDataSaveID);
  // 0 or less: a boss that could never be hurt again (an older build saved
  // the health of a boss beaten by a strike still in flight).
  if (bossData.health <= 0) bossData.health = kDefaultBossHealth;
  OnBossDataReady.Invoke();
}

void PlayerManager::SetChallengesData() {
  challenges = fileManager->Load<Challenges>(ChallengesSaveID);
  OnChallengesReady.Invoke();
}

// After every save the record in memory is the record as read back, with the
// load defaults applied.
void PlayerManager::SavePlayerData() {
  // Before the files are read the record in memory is empty: saving it would
  // write the player's progress over with zeros.
  if (!playerDataSet) {
    engine::Debug::LogWarning("The player's data is not loaded yet: nothing saved");
    return;
  }
  engine::Debug::Log("Saving data... " + PlayerDataJson());
  fileManager->Save(playerData, PlayerDataSaveID);
  SetPlayerData();
}

void PlayerManager::SaveSkin() { SavePlayerData(); }

void PlayerManager::SaveBossData() {
  if (playerDataSet) fileManager->Save(bossData, BossDataSaveID);
}

void PlayerManager::SaveChallenges() {
  if (playerDataSet) fileManager->Save(challenges, ChallengesSaveID);
}

// An XP request made before the files are read (the menu asks as soon as a
// configuration arrives) waits for them, so it starts from the saved XP.
engine::Task<bool> PlayerManager::WaitForPlayerData() {
  engine::Ref<PlayerManager> self(this);
  while (self && !self->playerDataSet) co_await engine::NextFrame();
  co_return static_cast<bool>(self);
}

engine::Task<> PlayerManager::AddXp(int xpToAdd) {
  engine::Ref<PlayerManager> self(this);
  if (!co_await WaitForPlayerData()) co_return;
  const int previousXp = playerData.xp;
  const int previousLevel = userLevel;
  APIManager* api = APIManager::Instance;
  if (!api) {
    engine::Debug::LogError("No content manager: the XP gain of " + std::to_string(xpToAdd) + " is not scored");
    co_return;
  }
  APIManager::XpAnswer answer = co_await api->XpRequest(xpToAdd, previousXp);
  PlayerManager* pm = self.get();
  if (!pm) {
    // A scene change replaced the manager meanwhile: the gain goes to the
    // one that holds the player's data now, or to the next one.
    PlayerManager* now = Instance;
    if (now && now->playerDataSet) {
      now->playerData.xp = answer.confirmed ? std::max(now->playerData.xp, answer.total) : now->playerData.xp + xpToAdd;
      now->SavePlayerData();
    } else {
      APIManager::KeepUnseenXp(xpToAdd);
    }
    co_return;
  }
  if (answer.confirmed) {
    // The service's total never lowers what the player has already seen (an
    // answer that overtook a later one, a gain still waiting to be sent).
    pm->playerData.xp = std::max(pm->playerData.xp, answer.total);
  } else {
    // Offline, or the service did not confirm it: the gain counts on the
    // device now (and goes out again with the next XP request). Added to the
    // XP as it is now, so a gain that landed meanwhile is kept.
    pm->playerData.xp += xpToAdd;
  }
  pm->SavePlayerData();
  if (LevelBar* bar = pm->levelBar.get()) {
    bar->oldLevel = previousLevel;
    bar->previousXp = previousXp;
    bar->UpdateBar();
  }
}

int PlayerManager::CalcXpFromPlace(int place) {
  switch (place) {
    case 1:
      return 10;
    case 2:
      return 5;
    case 3:
      return 3;
    default:
      return 1;
  }
}

void PlayerManager::AddTournamentScore(int score) {
  currentDateTime = engine::WallClock::Now();
  const double secondsLeft = std::chrono::duration<double>(competitionCompleteDate - currentDateTime).count();
  engine::Debug::Log("555 time left of comp: " + std::to_string(secondsLeft));
  if (secondsLeft <= 0) return;
  playerData.usernameAndScore.score += static_cast<float>(score);
  UserTournamentScoreUpdated.Invoke();
}

engine::Task<> PlayerManager::UpdateXpToDB() {
  engine::Ref<PlayerManager> self(this);
  if (!co_await WaitForPlayerData()) co_return;
  APIManager* api = APIManager::Instance;
  if (!api) co_return;
  APIManager::XpAnswer answer = co_await api->XpRequest(0, playerData.xp);
  PlayerManager* pm = self.get();
  if (!pm) co_return;
  if (answer.confirmed) pm->playerData.xp = std::max(pm->playerData.xp, answer.total);
  pm->SavePlayerData();
}

ProfileAPI* PlayerManager::FindProfileAPI() {
  if (auto* api = profileAPI.get()) return api;
  ProfileAPI* api = HCUIManager::Instance ? HCUIManager::Instance->profileAPI : nullptr;
  if (!api) api = world().FindObjectOfType<ProfileAPI>(true);
  profileAPI = api;
  return api;
}

void PlayerManager::SetProfileData() {
  auto* hc = HCUIManager::Instance;
  if (!hc || !hc->isLogIn()) {
    playerData.username = "-" + playerData.username;
    SavePlayerData();
    return;
  }
  ProfileAPI* api = FindProfileAPI();
  if (!api) {
    engine::Debug::LogError("No profile service: the player's name stays as it is");
    return;
  }
  engine::Ref<PlayerManager> self(this);
  api->GetProfile([self](const Profile& profile) {
    PlayerManager* pm = self.get();
    if (!pm) return;
    if (!profile.username.empty()) {
      pm->uuid = profile.userId;
      pm->username = profile.username;
      pm->playerData.username = profile.username;
    } else {
      pm->playerData.username = "You!!";
    }
    pm->SavePlayerData();
  });
}

void PlayerManager::SetProfileDatad(const Profile& profile) {
  if (!playerDataSet) {
    profileBeforeData_ = profile;
    return;
  }
  uuid = profile.userId;
  username = profile.username;
  auto* hc = HCUIManager::Instance;
  const bool loggedIn = hc && hc->isLogIn();
  playerData.username = loggedIn && !profile.username.empty() ? profile.username : "You";
  SavePlayerData();
  if (playerData.xp <= 0) {
    // A new player: the service learns of the player, its answer changes
    // nothing here.
    if (auto* api = APIManager::Instance) api->XpRequest2(0, 0);
  } else {
    UpdateXpToDB();
  }
}

long long PlayerManager::LevelStartXp(int level) { return 5LL * level * (level - 1); }

int PlayerManager::LevelOfXp(int totalXp) {
  int level = 1;
  while (LevelStartXp(level + 1) <= totalXp) ++level;
  return level;
}
