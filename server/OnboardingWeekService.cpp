/*
 * Answers the four requests about a player's first week: its status, a finished task, the
 * redemption and the show flag. Each handler starts with RegisteredPlayer, which turns the body's
 * token into an account and its week record, or into a refusal that is passed straight back.
 * OnboardingWeek decides what the times mean, the reward lists supply picture and gift, and the
 * store keeps the changes. A handler reads the clock once, so all its decisions rest on the same
 * moment.
 */
#include "server/OnboardingWeekService.h"

namespace server {

namespace {

using nlohmann::json;

const char* const kSignInAgain = "Please sign in again.";
const char* const kTryAgain = "Something went wrong. Please try again.";

Reply Error(int status, const std::string& text) { return Reply{status, {{"error", text}}}; }

OnboardingWeek WeekOf(const OnboardingWeekRecord& r) { return OnboardingWeek{r.registeredAt}; }

}  // namespace

// Built on the first call and kept for the life of the program, so the reference stays valid. The
// entries are member pointers and need a service object to be called on.
const std::vector<OnboardingWeekService::JsonRoute>& OnboardingWeekService::JsonRoutes() {
  static const std::vector<JsonRoute> routes = {{kStatusPath, &OnboardingWeekService::Status},
                                                {kRedeemPath, &OnboardingWeekService::Redeem},
                                                {kShowFlagPath, &OnboardingWeekService::UpdateShowFlag},
                                                {kTaskDonePath, &OnboardingWeekService::TaskDone}};
  return routes;
}

OnboardingWeekService::OnboardingWeekService(AccountService& accounts, OnboardingWeekStore& store,
                                             const OnboardingService& rewards, const ServerConfig& config,
                                             AccountService::Clock clock)
    : accounts_(accounts), store_(store), rewards_(rewards), config_(config), clock_(std::move(clock)) {}

// The order sets the status: 400 for a body that is no object, 401 for a missing or refused token
// or an account without a record, 403 for a player who has not registered.
std::variant<OnboardingWeekService::Player, Reply> OnboardingWeekService::RegisteredPlayer(const json& body) {
  if (!body.is_object()) return Error(400, kTryAgain);
  auto it = body.find("token");
  if (it == body.end() || !it->is_string() || it->get<std::string>().empty()) return Error(401, kSignInAgain);
  // Authenticate is given the token in the form of an Authorization header, hence the prefix.
  auto who = accounts_.Authenticate("Bearer " + it->get<std::string>());
  if (auto* refusal = std::get_if<Reply>(&who)) {
    // The refusal's text stands under "message"; the answers here carry it under "error", so it is
    // moved and the status kept.
    return Error(refusal->status, refusal->body.value("message", kSignInAgain));
  }
  Account account = std::get<Account>(std::move(who));
  auto week = store_.Find(account.id);
  if (!week) return Error(401, kSignInAgain);
  // registeredAt is the start from which all days are counted, so a record without a positive time
  // has no week.
  if (!week->registered || week->registeredAt <= 0) {
    return Error(403, "The week-1 reward is for registered players. Sign up to start it.");
  }
  return Player{std::move(account), std::move(*week)};
}

// Each stored time is tested again against its own day. With a start of 1000, day 2 runs from
// 173800 up to but not including 260200.
int OnboardingWeekService::CountedTasks(const OnboardingWeekRecord& week) {
  const OnboardingWeek w = WeekOf(week);
  int counted = 0;
  for (int d = 0; d < OnboardingWeek::kTasks; ++d) {
    const auto& at = week.doneAt[static_cast<size_t>(d)];
    if (at && w.Counts(d, *at)) ++counted;
  }
  return counted;
}

// The order matters: "redeemed" comes before the time tests, or it would turn into "missed" after
// the deadline. With a start of 0 the week ends at 604800 and the deadline is 765000. At 604800
// the status is still "start"; at 604801 it is "ready" with all seven tasks counted and "missed"
// otherwise; from 765001 on it is "missed" in both cases.
const char* OnboardingWeekService::StatusOf(const OnboardingWeekRecord& week, int64_t now) {
  const OnboardingWeek w = WeekOf(week);
  if (week.redeemed) return "redeemed";
  if (now < w.start) return "not_started";
  if (w.Missed(now, CountedTasks(week) == OnboardingWeek::kTasks)) return "missed";
  return now <= w.End() ? "start" : "ready";
}

Reply OnboardingWeekService::Status(const json& body) {
  auto who = RegisteredPlayer(body);
  if (auto* refusal = std::get_if<Reply>(&who)) return *refusal;
  const OnboardingWeekRecord& week = std::get<Player>(who).week;
  const OnboardingWeek w = WeekOf(week);
  const int64_t now = clock_();
  // The ordered type keeps the tasks in day order in the answer.
  nlohmann::ordered_json answer = nlohmann::ordered_json::object();
  for (int d = 0; d < OnboardingWeek::kTasks; ++d) {
    const auto& at = week.doneAt[static_cast<size_t>(d)];
    answer[OnboardingWeek::kTaskKeys[static_cast<size_t>(d)]] =
        at && w.Counts(d, *at) ? OnboardingWeek::kCompleted : OnboardingWeek::kIncomplete;
  }
  // A player who chose no reward (or one the reward file no longer names)
  // has nothing to show: the game ignores an answer without "reward".
  if (auto reward = rewards_.Find(week.rewardName)) {
    answer["reward"] = {{"imageUrl", reward->imageUrl}};
    answer["reward_name"] = week.rewardName;
  }
  answer["is_redeemed"] = week.redeemed;
  answer["status"] = StatusOf(week, now);
  answer["creationTime"] = week.registeredAt;
  answer["serverTime"] = now;
  return Reply{200, answer};
}

Reply OnboardingWeekService::TaskDone(const json& body) {
  auto who = RegisteredPlayer(body);
  if (auto* refusal = std::get_if<Reply>(&who)) return *refusal;
  const Player& player = std::get<Player>(who);
  auto task = body.find("task");
  if (task == body.end() || !task->is_string()) return Error(400, kTryAgain);
  auto day = OnboardingWeek::DayOf(task->get<std::string>());
  if (!day) return Error(400, "There is no such task.");
  const int64_t now = clock_();
  // Done on another day, it does not count: nothing is kept, so that a task
  // done too early cannot take the place of the one done on its day.
  const bool counts = WeekOf(player.week).Counts(*day, now);
  if (counts) store_.RecordTask(player.account.id, *day, now);
  // An earlier completion still shows when this call does not count: a task of day 0 done on its
  // day and reported again on day 1 gives "counted" false but a completed status.
  const auto& before = player.week.doneAt[static_cast<size_t>(*day)];
  const bool completed = counts || (before && WeekOf(player.week).Counts(*day, *before));
  return Reply{200,
               {{"task", task->get<std::string>()},
                {"counted", counts},
                {"status", completed ? OnboardingWeek::kCompleted : OnboardingWeek::kIncomplete}}};
}

// The checks run from the most final reason to the most particular, so a player who redeemed and
// asks again after the deadline hears that the reward is redeemed, not that time is over.
Reply OnboardingWeekService::Redeem(const json& body) {
  auto who = RegisteredPlayer(body);
  if (auto* refusal = std::get_if<Reply>(&who)) return *refusal;
  const Player& player = std::get<Player>(who);
  auto platform = body.find("platform");
  if (platform == body.end() || !platform->is_string() ||
      (*platform != "ios" && *platform != "android")) {
    return Error(400, kTryAgain);
  }
  const OnboardingWeek w = WeekOf(player.week);
  const int64_t now = clock_();
  if (player.week.redeemed) return Error(409, "You have redeemed this reward already.");
  // Together these two lines are the opposite of RedeemOpen, split so that too early and too late
  // get their own sentence. The deadline's own second still counts.
  if (now <= w.End()) return Error(409, "Your week-1 reward is not ready yet.");
  if (now > w.Deadline()) return Error(409, "The time to redeem this reward is over.");
  if (CountedTasks(player.week) != OnboardingWeek::kTasks) {
    return Error(409, "All seven daily tasks must be done to unlock this reward.");
  }
  // Looked up only now, because a reload of the reward file may have dropped the name since the
  // player chose it.
  auto reward = rewards_.Find(player.week.rewardName);
  if (!reward) return Error(409, "There is no reward to redeem.");
  const GameConfig* game = config_.FindGameByName(player.account.gameName);
  // An account whose game name is not configured is credited in the first game, so the
  // configuration must hold at least one.
  if (!game) game = &config_.games.front();
  // The record was read at the start of the request, and another request may have redeemed since.
  // The store's outcome therefore decides, and the check above only spares it the plain cases.
  switch (store_.Redeem(player.account.id, player.week.rewardName, reward->gift, game->id, now)) {
    case RedeemOutcome::AlreadyRedeemed:
      return Error(409, "You have redeemed this reward already.");
    case RedeemOutcome::NoSuchAccount:
      return Error(401, kSignInAgain);
    case RedeemOutcome::Redeemed:
      break;
  }
  nlohmann::ordered_json answer = {{"message", "Reward redeemed"}, {"reward_name", player.week.rewardName}};
  // Only what the gift holds is named; a reward without a gift answers with the message and its
  // name alone.
  if (reward->gift.coins > 0) answer["coins"] = reward->gift.coins;
  if (reward->gift.tokari > 0) answer["tokari"] = reward->gift.tokari;
  if (!reward->gift.itemName.empty()) {
    answer["item"] = {{"type", reward->gift.itemType}, {"name", reward->gift.itemName}};
  }
  return Reply{200, answer};
}

Reply OnboardingWeekService::UpdateShowFlag(const json& body) {
  auto who = RegisteredPlayer(body);
  if (auto* refusal = std::get_if<Reply>(&who)) return *refusal;
  const Player& player = std::get<Player>(who);
  const std::string status = StatusOf(player.week, clock_());
  // The device's idea of "missed" may come from a wrong clock: only the
  // server's own finding stops the reward.
  const bool hide = status == "redeemed" || status == "missed";
  // Written only while the flag is still on, so repeated calls do not store it again. The record
  // in hand keeps the old flag, which is why the answer below gives false itself.
  if (hide && player.week.showReward) store_.HideReward(player.account.id);
  return Reply{200, {{"show_onboarding_reward", hide ? false : player.week.showReward}}};
}

}  // namespace server
