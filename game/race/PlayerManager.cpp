#include "game/race/PlayerManager.h"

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
#include "ui/shell/HCUIManager.h"

using Orvane::Common::PersistentStorage::FileManager;
using Orvane::Common::PersistentStorage::PersistentData;
using Orvane::Common::PersistentStorage::PrefsManager;
using Orvane::Common::UI::HCUIManager;
using Json = engine::json::Json;

engine::StaticReset PlayerManager::staticReset([] { Instance = nullptr; });

namespace {

void RegisterInspectorKeys() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  engine::Inspector::Register("player", []() -> Json {
    PlayerManager* pm = PlayerManager::Instance;
    if (!pm) return nullptr;
    return {{"data", engine::json::ToJson(pm->playerData)},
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
}

// The handlers of login, registration and profiles come with the accounts;
// until then nothing raises those events.
void PlayerManager::OnEnable() {}
void PlayerManager::OnDisable() {}

void PlayerManager::Start() {
  if (!isInstance_) return;
  SetChallengesData();
  SetBossData();
  SetPlayerData();
  audioData.musicVolume = engine::PlayerPrefs::GetFloat("MUSIC", 1);
  audioData.sfxVolume = engine::PlayerPrefs::GetFloat("SOUND", 1);
  playerDataSet = true;
  PlayerDataReady.Invoke();
  AlertOtherScripts();
}

void PlayerManager::OnDestroy() {
  if (isInstance_ && Instance == this) Instance = nullptr;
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
  const bool offline = HCUIManager::IsOfflineVersion;
  int total = co_await api->XpRequest2(xpToAdd, previousXp);
  PlayerManager* pm = self.get();
  if (!pm) co_return;  // a scene change destroyed the manager meanwhile
  // Offline the total is known exactly: a gain that landed while this one was
  // on its way is kept, not overwritten.
  if (offline) total += pm->playerData.xp - previousXp;
  pm->playerData.xp = total;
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
  int total = co_await api->XpRequest2(0, playerData.xp);
  PlayerManager* pm = self.get();
  if (!pm) co_return;
  pm->playerData.xp = total;
  pm->SavePlayerData();
}

long long PlayerManager::LevelStartXp(int level) { return 5LL * level * (level - 1); }

int PlayerManager::LevelOfXp(int totalXp) {
  int level = 1;
  while (LevelStartXp(level + 1) <= totalXp) ++level;
  return level;
}
