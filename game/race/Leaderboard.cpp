/*
 * Runs a one-day score board of generated racers with the player placed among them, and gives the
 * first-place prize once the board has closed. A board is loaded or newly drawn, its opening and
 * closing times are derived from its date, scores follow from each racer's target and the hour,
 * and then the shown list and its rows are built. Player manager events repeat the date check and
 * the row building while the board is visible. The date check has to run before a new board is
 * drawn, since drawing one clears the player's score and the old standings.
 */
#include "game/race/Leaderboard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/persistence/FileManager.h"
#include "common/persistence/PrefsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/script/Inspector.h"
#include "engine/ui/Text.h"
#include "game/race/LeaderboardShow.h"
#include "game/race/LeaderboardTag.h"
#include "game/race/PlayerManager.h"

using Orvane::Common::PersistentStorage::FileManager;
using Orvane::Common::PersistentStorage::PersistentData;
using Orvane::Common::PersistentStorage::PrefsManager;
using Json = engine::json::Json;

namespace {

// Stable, so equal scores keep the order they already had in the list.
void ByScoreHighestFirst(std::vector<UsernameAndScore>& list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const UsernameAndScore& a, const UsernameAndScore& b) { return a.score > b.score; });
}

// Reads the month/day/year order that FormatDate writes; change the two together, or saved boards
// no longer parse. The output is written only on success, and an empty text gives false.
bool ParseBoardDate(const std::string& text, engine::LocalDateTime& out) {
  int month = 0, day = 0, year = 0;
  if (std::sscanf(text.c_str(), "%d/%d/%d", &month, &day, &year) != 3) return false;
  if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1970) return false;
  out = engine::LocalDateTime{};
  out.year = year;
  out.month = month;
  out.day = day;
  return true;
}

// Pads to at least two digits and cuts nothing off: 7 gives "07", 123 gives "123".
std::string TwoDigits(long long v) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%02lld", v);
  return buffer;
}

// Registers once per process. The board is looked up at each query instead of being captured, so
// the entry holds no pointer to a board that has since been destroyed; with no board it answers
// null.
void RegisterInspectorKey() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  engine::Inspector::Register("leaderboard", []() -> Json {
    auto* world = engine::World::current();
    auto* board = world ? world->FindObjectOfType<Leaderboard>(true) : nullptr;
    if (!board) return nullptr;
    Json rows = Json::array();
    int place = 1;
    for (const auto& entry : board->usernamesAndScoresWithPlayer) {
      rows.push_back({{"place", place++}, {"username", entry.username}, {"score", static_cast<int>(entry.score)}});
    }
    // The places of the rows in view (1 = the first row).
    Json inView = Json::array();
    const auto& objects = board->RowObjects();
    for (size_t k = 0; k < objects.size(); ++k) {
      if (objects[k] && objects[k]->activeInHierarchy()) inView.push_back(static_cast<int>(k) + 1);
    }
    return {{"rows", rows},
            {"inView", inView},
            {"timer", board->leaderboardText ? board->leaderboardText->text : std::string()},
            {"claimShown", board->claimPopup && board->claimPopup->activeInHierarchy()},
            {"shown", board->leaderboard && board->leaderboard->activeInHierarchy()},
            {"date", board->leaderboardData.date},
            {"hasClaimed", board->leaderboardData.hasClaimed}};
  });
}

}  // namespace

Leaderboard::Leaderboard() : fileManager(std::make_unique<PersistentData>(std::make_shared<FileManager>())) {}

std::string Leaderboard::FormatDate(const engine::LocalDateTime& local) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", local.month, local.day, local.year);
  return buffer;
}

// On the first enable leaderboardReady is still false, so SetUp starts the countdown instead; this
// branch serves later enables.
void Leaderboard::OnEnable() {
  RegisterInspectorKey();
  GOVisible = true;
  if (PlayerManager* pm = PlayerManager::Instance) {
    pm->UserTournamentScoreUpdated.AddListener(this, [this] { UpdateChallengeData(); });
    pm->OnChallengesReady.AddListener(this, [this] { UpdateChallengeData(); });
  }
  // Routines stop with their owner; a board shown again counts down again.
  if (leaderboardReady && !timerRunning_) StartCoroutine(UpdateTimer());
}

void Leaderboard::OnDisable() {
  GOVisible = false;
  // A routine stopped midway never reaches the line that clears this flag, so it is cleared here;
  // otherwise OnEnable would take the countdown for running and not restart it.
  timerRunning_ = false;
  if (PlayerManager* pm = PlayerManager::Instance) {
    pm->UserTournamentScoreUpdated.RemoveListener(this);
    pm->OnChallengesReady.RemoveListener(this);
  }
}

void Leaderboard::Start() { SetUp(); }

// Rows are built here only when the player's data is already set. If it is not, the board is
// marked ready and a later player manager event builds them through UpdateChallengeData.
void Leaderboard::SetUp() {
  const engine::LocalDateTime now = engine::WallClock::LocalNow();
  date = FormatDate(now);
  time = TwoDigits(now.hour) + ":" + TwoDigits(now.minute) + ":" + TwoDigits(now.second);
  const bool loaded = LoadTournamentLeaderboard();
  engine::Debug::Log("The time is now " + time);
  CreateLeaderboard(loaded);
  leaderboardReady = true;
  PlayerManager* pm = PlayerManager::Instance;
  if (pm && pm->playerDataSet) {
    // The check comes first because it judges the prize on the old standings;
    // CreateLeaderboard(false) then replaces them and sets the player's score to 0.
    if (CheckIfDatePassed(leaderboardData)) CreateLeaderboard(false);
    AddUser();
  }
  if (!timerRunning_) StartCoroutine(UpdateTimer());
}

// An empty date means there is no saved board: false is returned and leaderboardData stays as it
// was. On success the times are set at once, because CalculateScore clamps the clock to them.
bool Leaderboard::LoadTournamentLeaderboard() {
  LeaderboardData loaded = fileManager->Load<LeaderboardData>(TournamentLeaderboardDataSaveId);
  if (loaded.date.empty()) return false;
  leaderboardData = std::move(loaded);
  SetCompetitionDates(leaderboardData);
  return true;
}

void Leaderboard::SaveTournamentLeaderboard() { fileManager->Save(leaderboardData, TournamentLeaderboardDataSaveId); }

// With true it only recomputes the scores of the board already in memory. With false it draws new
// racers, resets the player's score and claim flag, and saves both player data and board.
void Leaderboard::CreateLeaderboard(bool loadedTournamentData) {
  if (!loadedTournamentData) {
    leaderboardData.usernamesAndScores.clear();
    leaderboardData.hasClaimed = false;
    PlayerManager* pm = PlayerManager::Instance;
    std::vector<std::string> names;
    if (pm) {
      pm->playerData.usernameAndScore.score = 0;
      pm->SavePlayerData();
      names = pm->usernames;
    }
    if (static_cast<int>(names.size()) < kGeneratedPlayers) {
      engine::Debug::LogError("The leaderboard needs " + std::to_string(kGeneratedPlayers) + " racer names, it has " +
                              std::to_string(names.size()));
    }
    for (int i = 0; i < kGeneratedPlayers && !names.empty(); ++i) {
      const int pick = engine::Random::Range(0, static_cast<int>(names.size()));
      UsernameAndScore entry;
      entry.username = names[static_cast<size_t>(pick)];
      entry.targetScore = engine::Random::Range(0, kMaxTargetScore + 1);
      // A drawn name leaves the local copy, so one list entry cannot be drawn twice; the loop also
      // ends when the names run out.
      names.erase(names.begin() + pick);
      leaderboardData.usernamesAndScores.push_back(std::move(entry));
    }
    leaderboardData.date = FormatDate(engine::WallClock::LocalNow());
    engine::Debug::Log("New date- current date is" + leaderboardData.date);
    SaveTournamentLeaderboard();
    // The new board's end, at once: otherwise the player manager would still
    // hold the old board's 19:00 and the day's first races would not count.
    SetCompetitionDates(leaderboardData);
  }
  // Runs for loaded boards too: scores are derived again from the targets, so the saved ones need
  // not be current.
  CalculateScore();
}

engine::LocalDateTime Leaderboard::BoardTime() const {
  const auto now = engine::WallClock::Now();
  return engine::WallClock::ToLocal(std::clamp(now, competitionStartDate_, competitionCompleteDate));
}

void Leaderboard::CalculateScore() {
  // The board's own day, held between its 7:00 and 19:00: a board judged the
  // next morning shows the standings it ended with, never yesterday's targets
  // at this morning's hour (negative before 7:00).
  const engine::LocalDateTime now = BoardTime();
  engine::Debug::Log("date: " + date + " time: " + time);
  const int s = now.hour - tournamentStartTime;
  const int e = tournamentEndTime - now.hour;
  auto& players = leaderboardData.usernamesAndScores;
  for (auto& p : players) {
    // Each full hour since opening adds a twelfth of the target, rounded down. With a 7:00 start,
    // a target of 50 at 12:30 gives s = 5 and 50 / 12.0 * 5 = 20.8, so 20; at 19:00 the whole
    // target is reached.
    p.score = static_cast<float>(std::floor(p.targetScore / 12.0 * s));
    p.scoreWithFinalPush = p.score;
  }
  ByScoreHighestFirst(players);
  if (e == 1 && now.minute > 45) {
    engine::Debug::Log("hours left of tourn " + std::to_string(e));
    engine::Debug::Log("mins over 45 " + std::to_string(now.minute - 45));
    for (size_t i = 0; i < players.size() && i < 3; ++i) {
      auto& p = players[i];
      const double remains = p.targetScore - std::floor(p.score);
      engine::Debug::Log("score remains " + std::to_string(remains));
      p.scoreWithFinalPush = static_cast<float>(std::trunc(p.score + remains / 15.0 * (now.minute - 45)));
    }
  }
  ByScoreHighestFirst(players);
}

void Leaderboard::BuildShownList() {
  usernamesAndScoresWithPlayer = leaderboardData.usernamesAndScores;
  // Drops the lowest racer to make room for the player. This relies on CalculateScore having left
  // the list sorted highest first.
  if (!usernamesAndScoresWithPlayer.empty()) usernamesAndScoresWithPlayer.pop_back();
  playerIndex_ = -1;
  PlayerManager* pm = PlayerManager::Instance;
  if (!pm) return;
  // The player's own name: never left unset, or the prize could not find
  // the player.
  playerUsername = pm->playerData.username;
  UsernameAndScore self = pm->playerData.usernameAndScore;
  // A player without a name yet shows as "You", as on the race results.
  self.username = engine::text::Length(playerUsername) >= 2 ? playerUsername : std::string("You");
  usernamesAndScoresWithPlayer.push_back(self);
  const size_t selfAt = usernamesAndScoresWithPlayer.size() - 1;
  // Sort indices so the player's line is known even when a generated
  // player has the same name.
  std::vector<size_t> order(usernamesAndScoresWithPlayer.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // The player was appended last, so a tie puts them below the racers with the same score: racers
  // at 40, 30, 20 and a player at 30 give playerIndex_ 2.
  std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
    return usernamesAndScoresWithPlayer[a].score > usernamesAndScoresWithPlayer[b].score;
  });
  std::vector<UsernameAndScore> sorted;
  sorted.reserve(order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    if (order[i] == selfAt) playerIndex_ = static_cast<int>(i);
    sorted.push_back(usernamesAndScoresWithPlayer[order[i]]);
  }
  usernamesAndScoresWithPlayer = std::move(sorted);
}

void Leaderboard::ClearRows() {
  for (auto* row : rows_) {
    if (row) world().Destroy(row);
  }
  rows_.clear();
}

void Leaderboard::AddUser() {
  BuildShownList();
  // A board recomputed in the same visit replaces its rows, not adds to them.
  ClearRows();
  int place = 1;
  for (const auto& entry : usernamesAndScoresWithPlayer) {
    engine::GameObject* row = world().Instantiate(leaderboardTag, leaderboardContainer);
    if (auto* tag = row->GetComponent<LeaderboardTag>()) {
      tag->username = entry.username;
      tag->score = static_cast<int>(entry.score);
      tag->place = place;
      tag->SetTextboxes();
      // place counts from 1 and playerIndex_ from 0; the -1 that stands for no player matches no
      // row.
      if (place - 1 == playerIndex_) tag->HighlightUser();
    }
    rows_.push_back(row);
    ++place;
  }
  if (leaderboardShow) {
    // The new rows are handed over before the focus call, because playerIndex_ is a position in
    // this list and the previous rows have just been destroyed.
    leaderboardShow->players = rows_;
    leaderboardShow->FocusOn(playerIndex_);
  }
  engine::Debug::Log(std::to_string(static_cast<int>(leaderboardData.usernamesAndScores.size()) - 1) +
                     " - this many users scores stored");
}

// Derives opening, closing and day end from the board's own date, not from today's, so an old
// board can be recognised as passed. The closing time is also passed to the player manager.
void Leaderboard::SetCompetitionDates(const LeaderboardData& data) {
  engine::LocalDateTime day;
  if (!ParseBoardDate(data.date, day)) {
    engine::Debug::LogWarning("The leaderboard's date is not month/day/year: a new board is made");
    day = engine::WallClock::LocalNow();
    day.year = 1970, day.month = 1, day.day = 2;  // long passed: the next check makes today's board
  }
  day.hour = day.minute = day.second = day.millisecond = 0;
  const auto midnight = engine::WallClock::FromLocal(day);
  engine::LocalDateTime start = day;
  start.hour = tournamentStartTime;
  competitionStartDate_ = engine::WallClock::FromLocal(start);
  engine::LocalDateTime end = day;
  end.hour = tournamentEndTime;
  competitionCompleteDate = engine::WallClock::FromLocal(end);
  // 23:59:59 before the next local midnight, so days of 23 or 25 hours end
  // at their own midnight.
  engine::LocalDateTime next = engine::WallClock::ToLocal(midnight + std::chrono::hours(36));
  // 36 hours after midnight falls at 11:00, 12:00 or 13:00 of the following day, depending on a
  // clock change, so the calendar day is right before the time is cut back to midnight.
  next.hour = next.minute = next.second = next.millisecond = 0;
  const auto nextMidnight = engine::WallClock::FromLocal(next);
  datePassedDate = nextMidnight - std::chrono::seconds(1);
  if (PlayerManager* pm = PlayerManager::Instance) pm->competitionCompleteDate = competitionCompleteDate;
}

// Does more than test: it resets the board's times and, from closing time on, judges the prize. At
// 20:00 on the board's day the prize is judged but false is returned, so the standings stay; the
// next morning it returns true and the callers draw a new board.
bool Leaderboard::CheckIfDatePassed(const LeaderboardData& data) {
  engine::Debug::Log("Saved leaderboard of: " + data.date + "Checking if date passed");
  SetCompetitionDates(data);
  const auto now = engine::WallClock::Now();
  if (now >= competitionCompleteDate) {
    // Placed on the board as it stands now: a first visit after 19:00 has
    // no shown list yet.
    BuildShownList();
    if (playerIndex_ == 0) {
      if (PlayerManager* pm = PlayerManager::Instance) {
        pm->challenges.hasWonTournamentLeaderboard = true;
        pm->SaveChallenges();
      }
      engine::Debug::Log("1st place and claiming popup");
      if (!leaderboardData.hasClaimed) {
        if (claimPopup) claimPopup->SetActive(true);
        if (claimIconGoldSkin) {
          if (auto* parent = claimIconGoldSkin->transform()->parent()) {
            // The icon's siblings are hidden together with the icon itself, so it must be switched
            // on after this loop.
            for (auto* child : parent->children()) child->gameObject()->SetActive(false);
          }
          claimIconGoldSkin->SetActive(true);
        }
        // Selecting the prize only when it is first granted keeps later checks from overriding a
        // skin the player has chosen since.
        if (!PrefsManager::GetSkin(kPrizeSkin)) {
          PrefsManager::SetSkin(kPrizeSkin);
          PrefsManager::SetSelectedSkin(kPrizeSkin);
        }
      }
    }
    engine::Debug::Log("user rewarded in position" + std::to_string(playerIndex_ + 1));
  } else {
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(competitionCompleteDate - now).count();
    engine::Debug::Log("Will earn reward in" + std::to_string(minutes) + "minutes");
  }
  const bool passed = now > datePassedDate;
  engine::Debug::Log(passed ? "new day - leaderboard cleared" : "still same day - leaderboard not cleared");
  return passed;
}

void Leaderboard::UpdateChallengeData() {
  PlayerManager* pm = PlayerManager::Instance;
  // Events that arrive before SetUp has finished are dropped without loss, since SetUp does the
  // same check and row building once the player's data is set.
  if (!GOVisible || !pm || !pm->playerDataSet || !leaderboardReady) return;
  if (CheckIfDatePassed(leaderboardData)) CreateLeaderboard(false);
  AddUser();
}

void Leaderboard::ToggleLeaderboard() {
  if (leaderboard) leaderboard->SetActive(!leaderboard->activeSelf());
}

// Any toggle marks the prize as claimed and saves that. CheckIfDatePassed shows the popup directly
// instead of through here, so the prize stays unclaimed until the popup is toggled.
void Leaderboard::ToggleClaimPopup() {
  if (claimPopup) claimPopup->SetActive(!claimPopup->activeSelf());
  leaderboardData.hasClaimed = true;
  SaveTournamentLeaderboard();
}

engine::Routine Leaderboard::UpdateTimer() {
  timerRunning_ = true;
  engine::Ref<Leaderboard> self(this);
  while (true) {
    timeLeft = competitionCompleteDate - engine::WallClock::Now();
    co_await engine::WaitForSeconds(0.1);
    // The board may have been destroyed during the wait, so no member may be touched before this
    // test.
    if (!self) co_return;
    if (timeLeft < std::chrono::system_clock::duration::zero()) {
      if (leaderboardText) leaderboardText->text = "Come back at 7am";
      break;
    }
    const long long total = std::chrono::duration_cast<std::chrono::seconds>(timeLeft).count();
    if (leaderboardText) {
      // For example, 3725 seconds left shows as "01h:02m05s".
      leaderboardText->text =
          TwoDigits(total / 3600) + "h:" + TwoDigits(total / 60 % 60) + "m" + TwoDigits(total % 60) + "s";
    }
  }
  // Reached when the countdown runs out, so that a later enable can start it again.
  timerRunning_ = false;
}
