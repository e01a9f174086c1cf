/*
 * Answers the weekly competitions' requests: groups, standings, claims and score reports. The JSON
 * handlers turn the body's token into an account through Player, while AddProgress takes a form
 * and a bearer authorization. Whatever depends on a week calls OpenWeek first, directly or through
 * ClaimableWeek, because that call is what closes an ended week and starts the next. The open week
 * is the only state cached here, under weekMutex_; the rest is read from the stores for each
 * request.
 */
#include "server/CompetitionService.h"

#include <algorithm>

#include "server/CompetitionWeeks.h"
#include "server/InputRules.h"
#include "server/Utf8.h"

namespace server {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

const char* const kSignInAgain = "Please sign in again.";
const char* const kRegisterFirst = "Please register to take part in the competitions.";
const char* const kTryAgain = "Something went wrong. Please try again.";

// The JSON routes put a refusal's text under "error"; AddProgress answers through Reply::Refusal
// instead.
Reply Error(int status, const std::string& text) { return Reply{status, {{"error", text}}}; }
// Success has no "error" key. As a refused join also comes with 200, that absence is what tells
// the two apart.
Reply Done() { return Reply{200, ordered_json::object()}; }

std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  // Text of blanks alone has to leave here: first would be npos, and substr throws on a start past
  // the end.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

// The body's "group_uuid", or empty when it is missing or not text.
std::string GroupUuidOf(const json& body) {
  auto it = body.find("group_uuid");
  return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The result points into `rows`, so the caller must keep that vector alive and unchanged while
// using it; a temporary must not be passed. Null means the id has no row.
const StandingRow* Find(const std::vector<StandingRow>& rows, const std::string& id) {
  for (const auto& r : rows) {
    if (r.id == id) return &r;
  }
  return nullptr;
}

// Scores are whole decimal numbers; a sign, a point or anything else is refused.
std::optional<int64_t> DecimalScore(const std::string& text) {
  // Twelve digits, at most 999999999999, fit easily in 64 bits, so stoll below can neither
  // overflow nor throw. Leading zeros pass: "007" is 7.
  if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  return std::stoll(text);
}

}  // namespace

// Built once, at the first call, and handed out by reference. A handler fits in the table only if
// it takes the JSON body alone, which is why AddProgress is not in it.
const std::vector<CompetitionService::JsonRoute>& CompetitionService::JsonRoutes() {
  static const std::vector<JsonRoute> routes = {
      {kGroupsPath, &CompetitionService::ListGroups},
      {kGroupDetailsPath, &CompetitionService::GroupDetails},
      {kJoinPath, &CompetitionService::Join},
      {kExitPath, &CompetitionService::Exit},
      {kIndividualResultsPath, &CompetitionService::IndividualResults},
      {kGroupResultsPath, &CompetitionService::GroupResults},
      {kClaimIndividualPath, &CompetitionService::ClaimIndividual},
      {kClaimGroupPath, &CompetitionService::ClaimGroup},
  };
  return routes;
}

CompetitionService::CompetitionService(AccountService& accounts, Store& store, CompetitionStore& competitions,
                                       const CompetitionSettings& settings, AccountService::Clock clock)
    : accounts_(accounts), store_(store), competitions_(competitions), settings_(settings), clock_(std::move(clock)) {}

// Both alternatives are strings, so only the index tells them apart: 0 holds the new group's uuid,
// 1 the reason for refusing. For the same reason each return has to name its index.
std::variant<std::string, std::string> CompetitionService::AddGroup(std::string_view name) {
  const std::string trimmed = Trimmed(name);
  auto length = Utf8::Length(trimmed);
  // Measured after trimming, so a name of blanks alone counts as 0 and is refused. A length that
  // cannot be told is refused too.
  if (!length || *length == 0 || *length > kMaxGroupName) {
    return std::variant<std::string, std::string>(std::in_place_index<1>, "a group name is 1 to 40 characters");
  }
  // The bytes must be read as unsigned: where char is signed, every byte of a non-ASCII letter
  // would be negative and pass for a control character.
  for (unsigned char c : trimmed) {
    if (c < 0x20 || c == 0x7f) {
      return std::variant<std::string, std::string>(std::in_place_index<1>, "a group name has no control characters");
    }
  }
  // The name is kept as trimmed, but whether it is taken is judged by its key, which the schema
  // holds unique.
  auto uuid = competitions_.AddGroup(trimmed, InputRules::Key(trimmed), clock_());
  if (!uuid) return std::variant<std::string, std::string>(std::in_place_index<1>, "a group of that name exists");
  return std::variant<std::string, std::string>(std::in_place_index<0>, *uuid);
}

// Gives the account the body's token speaks for, or the reply to send back as it is. It also
// establishes that the body is an object, so the handlers call it before they look up other
// fields.
std::variant<Account, Reply> CompetitionService::Player(const json& body) {
  if (!body.is_object()) return Error(400, kTryAgain);
  auto it = body.find("token");
  if (it == body.end() || !it->is_string() || it->get<std::string>().empty()) return Error(401, kSignInAgain);
  // The token gets the form of an authorization header, so that both ways of signing a request
  // pass the same check.
  auto who = accounts_.Authenticate("Bearer " + it->get<std::string>());
  if (auto* refusal = std::get_if<Reply>(&who)) {
    // The status is kept, but the message moves from "message" to "error", where the JSON routes'
    // callers look for it.
    return Error(refusal->status, refusal->body.value("message", kSignInAgain));
  }
  return std::get<Account>(who);
}

// Gives the week running at `now`, or nothing when none is. The lock is held through Roll, so
// requests arriving together at a week's end roll one after another, and the later ones find the
// new week cached.
std::optional<WeekRecord> CompetitionService::OpenWeek(int64_t now) {
  std::lock_guard lock(weekMutex_);
  // Every request in a running week would otherwise take the write lock.
  if (openWeek_ && openWeek_->start <= now && now < openWeek_->end) return openWeek_;
  // An empty answer is stored but not relied on: the next call rolls again. The end is exclusive,
  // so a week from 1000 to 2000 is served from the cache at 1999 and rolled at 2000.
  openWeek_ = competitions_.Roll(now);
  return openWeek_;
}

// Gives the last closed week while its rewards can still be claimed. With weeks of 100 seconds,
// one that ended at 1000 is claimable up to 1099 and gone at 1100. OpenWeek has to run before
// LastClosedWeek, or a week that has just ended would not yet be found among the closed ones.
std::optional<WeekRecord> CompetitionService::ClaimableWeek(int64_t now) {
  OpenWeek(now);  // closes the week that just ended
  auto last = competitions_.LastClosedWeek(now);
  // Claims stay open until the following week ends.
  if (!last || now >= last->end + settings_.weekSeconds) return std::nullopt;
  return last;
}

// The player's row in `week` if it carries a reward not yet claimed, otherwise nothing. Takes the
// optional week as ClaimableWeek gives it, so callers need no test of their own.
std::optional<StandingRow> CompetitionService::PendingIndividual(const std::optional<WeekRecord>& week,
                                                                 const std::string& accountId) {
  if (!week) return std::nullopt;
  const auto rows = competitions_.Individual(*week);
  const StandingRow* mine = Find(rows, accountId);
  // The claim is looked up last, only for a player who has won something.
  if (!mine || mine->reward <= 0 || competitions_.IndividualClaimed(week->id, accountId)) return std::nullopt;
  // Returned as a copy, since `rows` ends with this call.
  return *mine;
}

// The group's row if this player still has a share of its reward to claim. It goes by the
// membership recorded at the close, so leaving or changing groups afterwards does not move the
// claim.
std::optional<StandingRow> CompetitionService::PendingGroupShare(const std::optional<WeekRecord>& week,
                                                                 const std::string& accountId) {
  if (!week) return std::nullopt;
  auto membership = competitions_.MembershipAtClose(week->id, accountId);
  if (!membership || membership->claimed) return std::nullopt;
  const auto rows = competitions_.Groups(*week);
  const StandingRow* group = Find(rows, membership->groupUuid);
  // The share is the reward divided by the largest group size, not by the members there were, and
  // rounded down. If that size were 10, a reward of 9 would give 0 and offer nothing, and 10 would
  // give 1. The row returned still holds the whole reward.
  if (!group || group->reward / kMaxUsersInGroup <= 0) return std::nullopt;
  return *group;
}

// Guests may look at the groups too; being registered is asked for only where a player takes part.
Reply CompetitionService::ListGroups(const json& body) {
  auto who = Player(body);
  if (auto* refusal = std::get_if<Reply>(&who)) return *refusal;
  ordered_json groups = ordered_json::array();
  // Only the number of members is read, so members go out as empty records.
  for (const auto& g : competitions_.ListGroups()) {
    ordered_json users = ordered_json::array();
    for (int64_t i = 0; i < g.members; ++i) users.push_back(ordered_json::object());
    groups.push_back({{"group_name", g.name}, {"group_uuid", g.uuid}, {"users", users}});
  }
  return Reply{200, {{"competition_groups", groups}}};
}

Reply CompetitionService::GroupDetails(const json& body) {
  auto who = Player(body);
  if (auto* refusal = std::get_if<Reply>(&who)) return *refusal;
  const std::string uuid = GroupUuidOf(body);
  auto group = uuid.empty() ? std::nullopt : competitions_.FindGroup(uuid);
  if (!group) return Error(404, "There is no such group.");
  const int64_t now = clock_();
  auto week = OpenWeek(now);
  ordered_json users = ordered_json::array();
  int64_t score = 0;
  // The group's score is the sum over the members listed: 120 and 80 make 200, and a group without
  // members has 0.
  for (const auto& m : competitions_.Members(uuid, week ? week->id : std::string())) {
    users.push_back({{"username", m.username}, {"score", m.score}, {"userId", m.accountId}});
    score += m.score;
  }
  // Stays 0 when no week is running or the group has no row in the standings.
  int64_t position = 0;
  if (week) {
    const auto rows = competitions_.Groups(*week);
    if (const StandingRow* r = Find(rows, uuid)) position = r->position;
  }
  return Reply{200, {{"group_name", group->name}, {"score", score}, {"group_position", position}, {"users", users}}};
}

Reply CompetitionService::Join(const json& body) {
  auto who = Player(body);
  if (auto* refusal = std::get_if<Reply>(&who)) return *refusal;
  const Account& me = std::get<Account>(who);
  // Refusals of a join are answers the game shows, so they come with 200.
  if (!me.registered) return Error(200, kRegisterFirst);
  const std::string uuid = GroupUuidOf(body);
  if (uuid.empty()) return Error(200, "There is no such group.");
  // A week that has ended closes first, with the members it had.
  const int64_t now = clock_();
  OpenWeek(now);
  // The size limit goes along with the join, so that the store can judge it together with the
  // change; a count made here could be out of date by then.
  switch (competitions_.Join(me.id, uuid, now, kMaxUsersInGroup)) {
    case JoinOutcome::Joined:
    case JoinOutcome::AlreadyMember:  // a join sent again after a lost answer
      return Done();
    case JoinOutcome::InAnotherGroup:
      return Error(200, "You are in another group already. Leave it first.");
    case JoinOutcome::Full:
      return Error(200, "This group is full.");
    case JoinOutcome::NoSuchGroup:
      return Error(200, "There is no such group.");
    case JoinOutcome::NoSuchAccount:
      // The account went away after Player had found it, so the token no longer speaks for anyone.
      break;
  }
  return Error(401, kSignInAgain);
}

Reply CompetitionService::Exit(const json& body) {
  auto who = Player(body);
  if (auto* refusal = std::get_if<Reply>(&who)) return *refusal;
  const Account& me = std::get<Account>(who);
  if (!me.registered) return Error(200, kRegisterFirst);
  OpenWeek(clock_());  // an ended week closes with this member still in
  switch (competitions_.Exit(me.id, GroupUuidOf(body))) {
    case ExitOutcome::Left:
    case ExitOutcome::NotInAnyGroup:  // an exit sent again after a lost answer
      return Done();
    // The group named is not the player's own, so the exit is refused.
    case ExitOutcome::InAnotherGroup:
      break;
  }
  return Error(200, "You are not in this group.");
}

// Shows the running week's table, or the last closed one's during a pause, together with the
// player's own figures. One reading of the clock serves all the lookups, so they cannot fall on
// different sides of a week's end.
Reply CompetitionService::IndividualResults(const json& body) {
  auto who = Player(body);
  if (auto* refusal = std::get_if<Reply>(&who)) return *refusal;
  const Account& me = std::get<Account>(who);
  const int64_t now = clock_();
  auto open = OpenWeek(now);
  auto claimable = ClaimableWeek(now);
  // While the competitions are paused, the last week's results stay on show.
  std::optional<WeekRecord> shown = open ? open : competitions_.LastClosedWeek(now);
  // No week has been run yet, so there is nothing to show.
  if (!shown) return Reply{200, ordered_json::object()};
  const auto rows = competitions_.Individual(*shown);
  ordered_json users = ordered_json::array();
  // Only the list is cut to the top rows; the player's own place below is looked up in all of
  // them.
  for (size_t i = 0; i < rows.size() && i < kTopRows; ++i) {
    users.push_back(
        {{"username", rows[i].name}, {"score", rows[i].score}, {"reward", rows[i].reward}, {"userId", rows[i].id}});
  }
  ordered_json out = {{"competition_uuid", shown->id}, {"users", users}};
  const auto pending = PendingIndividual(claimable, me.id);
  // An unclaimed reward goes first: the player's position, score and reward are then the closed
  // week's, even while the list shows the running one. The pointer refers to `pending` or `rows`,
  // both of which last to the end of this method.
  const StandingRow* mine = pending ? &*pending : Find(rows, me.id);
  if (mine) out["my_position"] = mine->position;
  // A player without a row in the standings still sees the best score kept for the week, or 0.
  out["score"] = mine ? mine->score : competitions_.BestScore(shown->id, me.id).value_or(0);
  out["reward"] = mine ? mine->reward : 0;
  out["previous_competition"] = !open.has_value();
  out["end_date_time"] = CompetitionWeeks::IsoUtc(shown->end);
  // The flags as the game reads them (DESIGN.md): both false while a week
  // runs, or "played" and not redeemed once it ended, offer the claim.
  if (open) {
    // Without a pending claim, this tells whether the player has a score in the running week, and
    // "is_redeemed" is true.
    out["is_current_competition_played"] = pending ? false : competitions_.BestScore(open->id, me.id).has_value();
    out["is_redeemed"] = !pending;
  } else {
    out["is_current_competition_played"] = true;
    out["is_redeemed"] = !pending;
  }
  return Reply{200, out};
}

// The group counterpart of IndividualResults, with the same choice of week and the same flags.
Reply CompetitionService::GroupResults(const json& body) {
  auto who = Player(body);
  if (auto* refusal = std::get_if<Reply>(&who)) return *refusal;
  const Account& me = std::get<Account>(who);
  const int64_t now = clock_();
  auto open = OpenWeek(now);
  auto claimable = ClaimableWeek(now);
  std::optional<WeekRecord> shown = open ? open : competitions_.LastClosedWeek(now);
  if (!shown) return Reply{200, ordered_json::object()};
  const auto rows = competitions_.Groups(*shown);
  ordered_json groups = ordered_json::array();
  for (size_t i = 0; i < rows.size() && i < kTopRows; ++i) {
    groups.push_back({{"group_name", rows[i].name},
                      {"score", rows[i].score},
                      {"reward", rows[i].reward},
                      {"group_uuid", rows[i].id}});
  }
  ordered_json out = {{"competition_uuid", shown->id}};
  // This is the group the player is in now; the one in `pending` is that of the week's close and
  // may be another.
  const auto current = competitions_.GroupOf(me.id);
  if (current) out["my_group_uuid"] = current->uuid;
  const auto pending = PendingGroupShare(claimable, me.id);
  // A share still to claim goes before the present group, so a player who moved from A to B since
  // the close sees A's name, position and score until the claim is made.
  const StandingRow* mine = pending ? &*pending : current ? Find(rows, current->uuid) : nullptr;
  if (mine) {
    out["my_group_name"] = mine->name;
    out["my_group_position"] = mine->position;
  } else if (current) {
    // A group without a row in the standings is still named, but gets no position, and its score
    // and reward are 0.
    out["my_group_name"] = current->name;
  }
  out["score"] = mine ? mine->score : 0;
  // The whole group's reward, not the player's share of it.
  out["reward"] = mine ? mine->reward : 0;
  out["groups"] = groups;
  out["previous_competition"] = !open.has_value();
  out["end_date_time"] = CompetitionWeeks::IsoUtc(shown->end);
  // While paused this is true and "is_redeemed" alone offers the claim. While a week runs, a
  // pending claim makes both false.
  out["is_current_competition_played"] =
      pending ? false : !open || competitions_.BestScore(open->id, me.id).has_value();
  out["is_redeemed"] = !pending;
  return Reply{200, out};
}

// Pays the reward of the last closed week into the player's balance. The week comes from
// ClaimableWeek and not from the request, so a claim cannot name an older one.
Reply CompetitionService::ClaimIndividual(const json& body) {
  auto who = Player(body);
  if (auto* refusal = std::get_if<Reply>(&who)) return *refusal;
  const Account& me = std::get<Account>(who);
  if (!me.registered) return Error(403, kRegisterFirst);
  auto week = ClaimableWeek(clock_());
  if (!week) return Error(404, "There is no reward to claim.");
  ClaimOutcome c = competitions_.ClaimIndividual(week->id, me.id);
  if (c.kind == ClaimOutcome::Kind::Claimed) return Reply{200, {{"reward", c.amount}, {"tokari", c.balance}}};
  // A claim sent again after a lost answer gets no second reward, but still learns the balance.
  if (c.kind == ClaimOutcome::Kind::AlreadyClaimed) {
    return Reply{409, {{"error", "This reward was claimed already."}, {"tokari", c.balance}}};
  }
  return Error(404, "There is no reward to claim.");
}

Reply CompetitionService::ClaimGroup(const json& body) {
  auto who = Player(body);
  if (auto* refusal = std::get_if<Reply>(&who)) return *refusal;
  const Account& me = std::get<Account>(who);
  if (!me.registered) return Error(403, kRegisterFirst);
  auto week = ClaimableWeek(clock_());
  if (!week) return Error(404, "There is no reward to claim.");
  // The size passed is the divisor PendingGroupShare uses. The two must stay the same, or the
  // share offered and the share paid would differ.
  ClaimOutcome c = competitions_.ClaimGroupShare(week->id, me.id, kMaxUsersInGroup);
  if (c.kind == ClaimOutcome::Kind::Claimed) {
    return Reply{200, {{"reward_claimed_tokari", c.amount}, {"tokari", c.balance}}};
  }
  if (c.kind == ClaimOutcome::Kind::AlreadyClaimed) {
    return Reply{409, {{"error", "This reward was claimed already."}, {"tokari", c.balance}}};
  }
  return Error(404, "There is no reward to claim.");
}

// Takes one game's score for the running week. The report is checked in full, and a week found,
// before a rate slot is taken, so malformed reports and those sent during a pause use none up.
Reply CompetitionService::AddProgress(const FormBody& form, std::string_view authorization) {
  auto who = accounts_.Authenticate(authorization);
  if (auto* refusal = std::get_if<Reply>(&who)) return *refusal;
  const Account& me = std::get<Account>(who);
  if (!me.registered) return Reply::Refusal(403, "not_registered", kRegisterFirst);
  const std::string* text = form.Find("score");
  if (!text) return Reply::Refusal(400, "missing_field: score", kTryAgain);
  auto score = DecimalScore(*text);
  // Serves only to choose the refusal: "-5" is a whole number out of range, while "-" and "-x" are
  // no numbers at all.
  const bool negative = text->size() > 1 && (*text)[0] == '-' && DecimalScore(text->substr(1));
  // Has to come before the test for a missing score, because a negative number leaves `score`
  // empty as well.
  if (negative || (score && *score > settings_.maxScore)) return Reply::Refusal(400, "out_of_range: score", kTryAgain);
  if (!score) return Reply::Refusal(400, "not_a_whole_number: score", kTryAgain);
  const int64_t now = clock_();
  auto week = OpenWeek(now);
  if (!week) return Reply::Refusal(409, "no_competition", "There is no competition running this week.");
  // The slots are counted per account, so players who share an address do not use up each other's.
  if (!store_.TakeRateSlot("competition-report:" + me.id, now, settings_.reportWindowSeconds,
                           settings_.reportsPerPlayer)) {
    return Reply::Refusal(429, "too_many_reports", "That was a lot of games. Please take a break and try again later.");
  }
  auto best = competitions_.ReportScore(week->id, me.id, *score, now);
  // The week can end between OpenWeek and this write; the report is then refused rather than
  // counted for another week.
  if (!best) return Reply::Refusal(409, "no_competition", "This week's competition has ended.");
  // Sends back the score the store answers with, which need not be the one just reported.
  ordered_json data = {{"score", *best}};
  if (auto group = competitions_.GroupOf(me.id)) {
    int64_t groupScore = 0;
    // Read after the report is stored, so the sum includes it.
    for (const auto& m : competitions_.Members(group->uuid, week->id)) groupScore += m.score;
    data["group_score"] = groupScore;
  }
  return Reply{200, {{"error", false}, {"message", "Progress saved"}, {"data", data}}};
}

}  // namespace server
