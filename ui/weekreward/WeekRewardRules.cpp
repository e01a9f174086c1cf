/*
 * Works out, without any state of its own, what the week-1 screens show from a status answer, the
 * week's start and the current time. StateOf judges a single day and Decide the whole week; the
 * functions that read JSON turn a missing or mistyped field into a default instead of throwing.
 */
#include "ui/weekreward/WeekRewardRules.h"

namespace Orvane::Common::UI {

using engine::json::Json;

const char* WeekRewardRules::Name(TaskState state) {
  switch (state) {
    case TaskState::Locked:
      return "locked";
    case TaskState::Ready:
      return "ready";
    case TaskState::Complete:
      return "complete";
    case TaskState::Incomplete:
      return "incomplete";
  }
  return "locked";
}

std::optional<int64_t> WeekRewardRules::CreationTime(const Json& profile) {
  if (!profile.is_object()) return std::nullopt;
  auto it = profile.find("creationTime");
  if (it == profile.end() || !it->is_number()) return std::nullopt;
  const double seconds = it->get<double>();
  // Beyond the year 10000 is no creation moment either.
  if (!(seconds > 0) || seconds > 253402300799.0) return std::nullopt;
  // Drops any fraction; the upper bound also keeps the value well within int64_t, where the cast
  // is defined.
  return static_cast<int64_t>(seconds);
}

WeekRewardRules::Decision WeekRewardRules::Decide(std::optional<int64_t> creation, int64_t now, bool allDone,
                                                  bool redeemed) {
  if (redeemed) return {"redeemed", 0};
  if (!creation || *creation <= 0) return {};
  // With a start of 1000 the week ends at 605800 and the deadline is 766000. At 605800 it is still
  // "start"; from 605801 to 766000 it is "ready" or, with a task undone, "missed"; from 766001 it
  // is "missed" whatever was done.
  const int64_t end = *creation + 7 * DAY;
  const int64_t deadline = end + REDEEM_WINDOW;
  if (now > deadline) return {"missed", deadline};
  if (now <= end) return now < *creation ? Decision{} : Decision{"start", end};
  return allDone ? Decision{"ready", deadline} : Decision{"missed", end};
}

WeekRewardRules::TaskState WeekRewardRules::StateOf(int day, int64_t creation, int64_t now,
                                                    const std::string& status) {
  const int64_t start = creation + static_cast<int64_t>(day) * DAY;
  // For day 2 and a start of 1000 the day begins at 173800: locked up to and including that
  // second, ready from 173801 to 260200, then incomplete. A completed status wins at any time
  // after 173800.
  if (now <= start) return TaskState::Locked;
  if (status == COMPLETED) return TaskState::Complete;
  return now > start + DAY ? TaskState::Incomplete : TaskState::Ready;
}

std::string WeekRewardRules::TaskStatus(const Json& answer, int index) {
  if (!answer.is_object() || index < 0 || index >= TASKS) return "";
  auto it = answer.find(TASK_KEYS[static_cast<size_t>(index)]);
  return it != answer.end() && it->is_string() ? it->get<std::string>() : "";
}

bool WeekRewardRules::IsRedeemed(const Json& answer) {
  if (!answer.is_object()) return false;
  auto it = answer.find("is_redeemed");
  return it != answer.end() && it->is_boolean() && it->get<bool>();
}

WeekRewardRules::RedeemResult WeekRewardRules::JudgeRedeem(bool completed, long status, const std::string& body) {
  // An empty or non-JSON body counts as carrying no error, so a 2xx answer with one still
  // succeeds; an "error" key fails it whatever its value.
  const Json parsed = Json::parse(body, nullptr, /*allow_exceptions=*/false);
  const bool hasError = parsed.is_object() && parsed.contains("error");
  if (completed && status >= 200 && status < 300 && !hasError) return {true, ""};
  if (hasError && parsed["error"].is_string() && !parsed["error"].get<std::string>().empty()) {
    return {false, parsed["error"].get<std::string>()};
  }
  return {false, REDEEM_FAILED};
}

}  // namespace Orvane::Common::UI
