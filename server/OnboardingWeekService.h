#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

#include "server/AccountService.h"
#include "server/OnboardingService.h"
#include "server/OnboardingWeekStore.h"
#include "server/Reply.h"
#include "server/ServerConfig.h"

namespace server {

// The week-1 reward of a newly registered player: the seven daily tasks the
// game reports, the status the game shows, the one redemption and the flag
// that stops the menu offering it. All times are the server's clock (whole
// UTC seconds); the device's clock is never asked. The routes carry the
// access token in the JSON body and answer refusals as {"error": text}.
class OnboardingWeekService {
 public:
  static constexpr const char* kStatusPath = "/get-onboarding-reward-status";
  static constexpr const char* kRedeemPath = "/redeem-onboarding-reward";
  static constexpr const char* kShowFlagPath = "/update-show-onboarding-reward-flag";
  static constexpr const char* kTaskDonePath = "/report-onboarding-task";

  using JsonOperation = Reply (OnboardingWeekService::*)(const nlohmann::json&);
  struct JsonRoute {
    const char* path;
    JsonOperation operation;
  };
  static const std::vector<JsonRoute>& JsonRoutes();

  OnboardingWeekService(AccountService& accounts, OnboardingWeekStore& store, const OnboardingService& rewards,
                        const ServerConfig& config, AccountService::Clock clock = AccountService::SystemClock);

  // {"token"} -> the seven task keys with their status texts, "reward"
  // {"imageUrl"} and "reward_name" (when the player chose one), "is_redeemed",
  // and what the server decided: "status" ("not_started", "start", "ready",
  // "missed", "redeemed"), "creationTime" (the week's start C) and
  // "serverTime".
  Reply Status(const nlohmann::json& body);
  // {"token", "platform": "ios" | "android"}.
  Reply Redeem(const nlohmann::json& body);
  // {"token"}: hides the reward for good, but only once the server finds it
  // redeemed or missed.
  Reply UpdateShowFlag(const nlohmann::json& body);
  // {"token", "task": one of the task keys}: counts when done on its day.
  Reply TaskDone(const nlohmann::json& body);

 private:
  struct Player {
    Account account;
    OnboardingWeekRecord week;
  };
  // The registered player of the body's token, or the refusal.
  std::variant<Player, Reply> RegisteredPlayer(const nlohmann::json& body);
  static int CountedTasks(const OnboardingWeekRecord& week);
  static const char* StatusOf(const OnboardingWeekRecord& week, int64_t now);

  AccountService& accounts_;
  OnboardingWeekStore& store_;
  const OnboardingService& rewards_;
  const ServerConfig& config_;
  AccountService::Clock clock_;
};

}  // namespace server
