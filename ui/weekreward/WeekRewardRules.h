#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Json.h"

namespace Orvane::Common::UI {

// The week-1 reward's rules as the device shows them, all in whole UTC
// seconds (a daylight-saving change must not move a window by an hour). The
// week starts at the account's creation moment C; task d is open during
// [C + d days, C + d + 1 days); the week ends at E = C + 7 days and the reward
// can be redeemed until D = E + 44.5 hours. The server decides what counts;
// these rules only choose what the screens show.
struct WeekRewardRules {
  static constexpr int TASKS = 7;
  static constexpr int64_t DAY = 24 * 60 * 60;
  static constexpr int64_t REDEEM_WINDOW = 44 * 60 * 60 + 30 * 60;
  static constexpr std::array<const char*, TASKS> TASK_KEYS = {
      "onboarding.task.journey_completion",   "onboarding.task.1000_svl_coins",
      "onboarding.task.play_gotd",            "onboarding.task.user_referral",
      "onboarding.task.level_10_nibble_rush", "onboarding.task.level_5_gdh",
      "onboarding.task.weekly_competition_svl"};
  static constexpr const char* COMPLETED = "tasks.status.completed";
  static constexpr const char* REDEEM_FAILED = "Failed to redeem";

  enum class TaskState { Locked, Ready, Complete, Incomplete };
  static const char* Name(TaskState state);

  // The status to show and its moment (the countdown's end). An empty status
  // changes nothing: the week has not started, or its start is unknown.
  struct Decision {
    std::string status;  // "start", "ready", "missed", "redeemed" or ""
    int64_t moment = 0;
    bool operator==(const Decision&) const = default;
  };

  // The profile's "creationTime" in seconds; absent, not a number or <= 0:
  // not started (the week would otherwise fall in 1970 and be missed).
  static std::optional<int64_t> CreationTime(const engine::json::Json& profile);
  static Decision Decide(std::optional<int64_t> creation, int64_t now, bool allDone, bool redeemed);
  static TaskState StateOf(int day, int64_t creation, int64_t now, const std::string& status);

  // A missing or non-text task key is not done; a missing "is_redeemed" is false.
  static std::string TaskStatus(const engine::json::Json& answer, int index);
  static bool IsRedeemed(const engine::json::Json& answer);

  // A redemption succeeded only with a 2xx answer whose body carries no
  // "error"; a failure shows the body's "error" text, else REDEEM_FAILED.
  struct RedeemResult {
    bool redeemed = false;
    std::string error;
  };
  static RedeemResult JudgeRedeem(bool completed, long status, const std::string& body);
};

}  // namespace Orvane::Common::UI
