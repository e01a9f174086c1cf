#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/persistence/PersistentData.h"
#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Task.h"
#include "engine/core/WallClock.h"
#include "game/race/AudioData.h"
#include "game/race/BossData.h"
#include "game/race/Challenges.h"
#include "game/race/PlayerData.h"
#include "ui/profile/Profile.h"

namespace engine {
class Material;
}
class LevelBar;
namespace Orvane::Common::UI {
class ProfileAPI;
}

// The keeper of the player's own progress: name, typing speeds, XP, boss
// progress and two milestones. It lives on the menu scene's object
// "Player Data", keeps one instance across scene loads, loads the three plain
// save files when it starts and saves whenever they change. The splash and
// reset scenes destroy it, so every menu visit reads the files again.
class PlayerManager : public engine::MonoBehaviour {
 public:
  static constexpr const char* PlayerDataSaveID = "glyphdash-playerdata";
  static constexpr const char* BossDataSaveID = "glyphdash-bossdata";
  static constexpr const char* ChallengesSaveID = "glyphdash-challengesdata";
  static constexpr float kDefaultWpm = 12;
  static constexpr float kDefaultCpm = 64;
  static constexpr float kDefaultBossHealth = 680;

  static inline PlayerManager* Instance = nullptr;

  // The app controller's profile service; the one in the world when not set.
  engine::Ref<Orvane::Common::UI::ProfileAPI> profileAPI;
  engine::Ref<LevelBar> levelBar;
  // The level last shown complete by a level bar; 0 for a fresh manager.
  int userLevel = 0;
  std::string uuid = "local";
  std::string username = "You";
  PlayerData playerData;
  BossData bossData;
  Challenges challenges;
  AudioData audioData;

  engine::Event<> UpdatedMusic;
  engine::Event<> UpdatedSFX;
  engine::Event<> PlayerDataReady;
  engine::Event<> OnBossDataReady;
  engine::Event<> OnChallengesReady;
  engine::Event<> OnUserLevelReady;
  engine::Event<> UserTournamentScoreUpdated;

  // The daily warm-up has been raced (memory only: the first race after the
  // app starts is the warm-up). A manager made later in the same run (every
  // menu visit through "splash" or "Reset" brings one) starts with it set
  // once any manager before it had it set.
  bool hasCompletedTutorial = false;
  bool playerDataSet = false;
  bool useSavedLevel = false;
  std::shared_ptr<engine::Material> goldSkin;
  // The racers' names (set in the scene).
  std::vector<std::string> usernames;
  engine::WallClock::TimePoint currentDateTime{};
  // End of the local tournament (set by the local leaderboard).
  engine::WallClock::TimePoint competitionCompleteDate{};

  std::unique_ptr<Orvane::Common::PersistentStorage::PersistentData> fileManager;

  PlayerManager();
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

  void SavePlayerData();
  void SaveSkin();
  void SaveBossData();
  void SaveChallenges();
  void SetPlayerData();
  void SetBossData();
  void SetChallengesData();
  // Sends the gain to the XP service and stores the total it answers.
  engine::Task<> AddXp(int xpToAdd);
  static int CalcXpFromPlace(int place);
  void AddTournamentScore(int score);
  engine::Task<> UpdateXpToDB();
  // After a login or a registration: the name from a freshly fetched
  // profile (or a mark that nobody is logged in).
  void SetProfileData();
  // A profile arrived (the app controller's OnProfileLoaded).
  void SetProfileDatad(const Orvane::Common::UI::Profile& profile);

  // The level table: level L starts at 5 × L × (L − 1) XP.
  static int LevelOfXp(int totalXp);
  static long long LevelStartXp(int level);

  // The record as written to its file (inspector, tools).
  std::string PlayerDataJson() const;

 private:
  void AlertOtherScripts();
  // Completes once the files are read; false when the manager went first.
  engine::Task<bool> WaitForPlayerData();
  Orvane::Common::UI::ProfileAPI* FindProfileAPI();
  bool isInstance_ = false;
  // A profile heard before the files were read waits for them; one that
  // arrived before this manager listened is taken from ProfileAPI at start.
  bool profileHeard_ = false;
  std::optional<Orvane::Common::UI::Profile> profileBeforeData_;
  static engine::StaticReset staticReset;
  // Whether a manager of this run has had the warm-up done; outlives the
  // managers themselves, reset with every new world.
  static inline bool warmUpRacedThisRun_ = false;
};
