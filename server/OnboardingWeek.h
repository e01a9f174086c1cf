#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace server {

// The rules of a new player's first week, in whole UTC seconds since 1970.
// The week starts at registration (C). Task d counts only when done within
// [C + d days, C + d + 1 days) by the server's clock; the week ends at
// E = C + 7 days and the reward can be redeemed while E < now <= D, with
// D = E + 44.5 hours.
struct OnboardingWeek {
  static constexpr int kTasks = 7;
  static constexpr int64_t kDay = 24 * 60 * 60;
  static constexpr int64_t kRedeemWindow = 44 * 60 * 60 + 30 * 60;
  // The status response's keys, in day order (DESIGN.md says which task of
  // the game each one is).
  static constexpr std::array<const char*, kTasks> kTaskKeys = {
      "onboarding.task.journey_completion",     "onboarding.task.1000_svl_coins",
      "onboarding.task.play_gotd",              "onboarding.task.user_referral",
      "onboarding.task.level_10_nibble_rush",   "onboarding.task.level_5_gdh",
      "onboarding.task.weekly_competition_svl"};
  static constexpr const char* kCompleted = "tasks.status.completed";
  static constexpr const char* kIncomplete = "tasks.status.incomplete";

  int64_t start = 0;  // C

  int64_t End() const { return start + 7 * kDay; }
  int64_t Deadline() const { return End() + kRedeemWindow; }
  // Whether a task of day `day` done at `at` counts (the day's end excluded).
  bool Counts(int day, int64_t at) const {
    return day >= 0 && day < kTasks && at >= start + day * kDay && at < start + (day + 1) * kDay;
  }
  bool RedeemOpen(int64_t now) const { return now > End() && now <= Deadline(); }
  bool Missed(int64_t now, bool allDone) const { return now > Deadline() || (now > End() && !allDone); }

  // The day of a task key, or nullopt.
  static std::optional<int> DayOf(std::string_view key) {
    for (int d = 0; d < kTasks; ++d) {
      if (key == kTaskKeys[static_cast<size_t>(d)]) return d;
    }
    return std::nullopt;
  }
};

}  // namespace server
