#pragma once
#include <functional>
#include <string>
#include <vector>

namespace Orvane::Common::UI {

// Where the game tells the week-1 tasks what a child just did; each call
// reports the task keys it earns (WeekRewardRules::TASK_KEYS, by day):
//   day 0  played the warm-up (or a practice race, which races as one)
//   day 1  finished a tournament
//   day 2  answered three questions right since the game started
//   day 3  fought the boss, won or lost
//   day 4  finished a race without a wrong key
//   day 5  finished a race faster than the player's average of before
//   day 6  raced in the weekly competition
// The game reports whenever the thing happens; the service counts a task only
// on its own day, so reports on other days are harmless.
class WeekTasks {
 public:
  struct Race {
    bool warmUp = false;
    int wrongKeys = 0;
    double wpm = 0;
    double averageBefore = 0;  // the player's average WPM before this race
    int racesBefore = 0;       // how many races that average was made of
  };
  // The keys a finished race earns (pure, for the table test).
  static std::vector<std::string> KeysOfRace(const Race& race);

  static void RaceFinished(const Race& race);
  static void TournamentFinished();
  static void QuestionAnswered(bool right);
  static void BossFought();
  static void CompetitionRaced();

  static constexpr int RIGHT_ANSWERS_NEEDED = 3;

  // Where the keys go; by default WeekTaskReport::Send. Tests put a recorder
  // here; nullptr puts the default back and starts the answer count again.
  using Sink = std::function<void(const std::string& taskKey)>;
  static void SetSink(Sink sink);

 private:
  static void Report(const std::string& taskKey);
};

}  // namespace Orvane::Common::UI
