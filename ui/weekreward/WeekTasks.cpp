#include "ui/weekreward/WeekTasks.h"

#include "ui/weekreward/WeekRewardRules.h"
#include "ui/weekreward/WeekTaskReport.h"

namespace Orvane::Common::UI {

namespace {

const std::string& KeyOfDay(int day) {
  static const std::vector<std::string> keys(WeekRewardRules::TASK_KEYS.begin(), WeekRewardRules::TASK_KEYS.end());
  return keys.at(static_cast<size_t>(day));
}

constexpr int kWarmUp = 0;
constexpr int kTournament = 1;
constexpr int kQuestions = 2;
constexpr int kBoss = 3;
constexpr int kNoWrongKey = 4;
constexpr int kFaster = 5;
constexpr int kCompetition = 6;

WeekTasks::Sink& SinkSlot() {
  static WeekTasks::Sink sink;
  return sink;
}

// Right answers since the game started: the third (and any later) earns the
// task, so a child who answers right across two tournaments still gets it.
int& RightAnswers() {
  static int count = 0;
  return count;
}

}  // namespace

std::vector<std::string> WeekTasks::KeysOfRace(const Race& race) {
  std::vector<std::string> keys;
  if (race.warmUp) keys.push_back(KeyOfDay(kWarmUp));
  if (race.wrongKeys == 0) keys.push_back(KeyOfDay(kNoWrongKey));
  // Without an earlier race there is no average to beat.
  if (race.racesBefore > 0 && race.wpm > race.averageBefore) keys.push_back(KeyOfDay(kFaster));
  return keys;
}

void WeekTasks::RaceFinished(const Race& race) {
  for (const auto& key : KeysOfRace(race)) Report(key);
}

void WeekTasks::TournamentFinished() { Report(KeyOfDay(kTournament)); }

void WeekTasks::QuestionAnswered(bool right) {
  if (!right) return;
  if (++RightAnswers() >= RIGHT_ANSWERS_NEEDED) Report(KeyOfDay(kQuestions));
}

void WeekTasks::BossFought() { Report(KeyOfDay(kBoss)); }

void WeekTasks::CompetitionRaced() { Report(KeyOfDay(kCompetition)); }

void WeekTasks::SetSink(Sink sink) {
  SinkSlot() = std::move(sink);
  RightAnswers() = 0;
}

void WeekTasks::Report(const std::string& taskKey) {
  if (SinkSlot()) {
    SinkSlot()(taskKey);
  } else {
    WeekTaskReport::Send(taskKey);
  }
}

}  // namespace Orvane::Common::UI
