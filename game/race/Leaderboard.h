#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "common/persistence/PersistentData.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"
#include "engine/core/WallClock.h"
#include "engine/core/World.h"
#include "game/race/LeaderboardData.h"

namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine
class LeaderboardShow;

// The menu's daily leaderboard: the player against twenty generated players
// whose scores grow with the hours from 7:00 to 19:00. At 19:00 the day's
// competition ends and a player in first place wins the "Gold Skin"; the next
// day's first visit makes a new board. Everything runs on the engine's wall
// clock, so hours and days can be set in tests.
class Leaderboard : public engine::MonoBehaviour {
 public:
  static constexpr const char* TournamentLeaderboardDataSaveId = "glyphdash-tournamentleaderboarddata";
  static constexpr const char* kPrizeSkin = "Gold Skin";
  static constexpr int kGeneratedPlayers = 20;
  static constexpr int kMaxTargetScore = 429;

  int tournamentStartTime = 7;
  int tournamentEndTime = 19;
  std::vector<UsernameAndScore> usernamesAndScoresWithPlayer;
  LeaderboardData leaderboardData;
  engine::WallClock::TimePoint competitionCompleteDate{};
  engine::WallClock::TimePoint datePassedDate{};
  std::chrono::system_clock::duration timeLeft{};
  engine::WallClock::TimePoint currentDateTime{};
  std::string date;
  std::string time;
  std::string playerUsername;
  bool leaderboardReady = false;
  bool GOVisible = false;
  std::unique_ptr<Orvane::Common::PersistentStorage::PersistentData> fileManager;

  engine::GameObject* leaderboard = nullptr;
  engine::GameObject* claimPopup = nullptr;
  engine::GameObject* claimIconGoldSkin = nullptr;
  engine::Text* leaderboardText = nullptr;
  engine::Transform* leaderboardContainer = nullptr;
  engine::Prefab leaderboardTag;
  LeaderboardShow* leaderboardShow = nullptr;

  Leaderboard();
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

  void ToggleLeaderboard();
  void ToggleClaimPopup();
  void UpdateChallengeData();
  void SaveTournamentLeaderboard();
  bool LoadTournamentLeaderboard();

  // The generated players, shared with leaderboardData.
  std::vector<UsernameAndScore>& usernamesAndScores() { return leaderboardData.usernamesAndScores; }
  // The index of the player's line in the shown list, or -1.
  int PlayerIndex() const { return playerIndex_; }
  // The shown rows' objects, in place order.
  const std::vector<engine::GameObject*>& RowObjects() const { return rows_; }
  // "MM/DD/YYYY" of a local date.
  static std::string FormatDate(const engine::LocalDateTime& local);

 private:
  void SetUp();
  void CreateLeaderboard(bool loadedTournamentData);
  void CalculateScore();
  void AddUser();
  bool CheckIfDatePassed(const LeaderboardData& data);
  engine::Routine UpdateTimer();
  // 19:00 and 23:59:59 of the board's day, also handed to the player manager
  // so that race points count only before the end.
  void SetCompetitionDates(const LeaderboardData& data);
  // The local time the board is scored at: now, held within 7:00 to 19:00 of
  // the board's day.
  engine::LocalDateTime BoardTime() const;
  // The shown list: the generated players but the lowest, with the player.
  void BuildShownList();
  void ClearRows();

  engine::WallClock::TimePoint competitionStartDate_{};  // 7:00 of the board's day
  int playerIndex_ = -1;
  bool timerRunning_ = false;
  std::vector<engine::GameObject*> rows_;
};
