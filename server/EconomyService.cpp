/*
 * Answers the economy requests in a fixed order: authenticate, find the game, check the body, and
 * only then touch the stored balances. XP and coin reports both go through ApplyOnce, which looks
 * for an earlier answer to the same id, takes from the pace bucket, and runs the store call its
 * caller passed in. Checks return a variant of a value or a refusal, so the first refusal met is
 * the reply. The members changed after construction are the in-memory pace and an atomic report
 * counter.
 */
#include "server/EconomyService.h"

#include <chrono>

#include "server/Utf8.h"

namespace server {

namespace {

using nlohmann::json;

const char* const kTryAgain = "Something went wrong. Please try again.";
const char* const kSignInAgain = "Please sign in again.";

const char* const kSlowDown = "Too many results at once. They will be sent again in a moment.";

// The code says exactly what was wrong, while the text stays the same for every such refusal.
Reply Refuse(const std::string& code, int status = 400) { return Reply::Refusal(status, code, kTryAgain); }

// The optional "report_id": short text of letters, digits, '-' and '_' (the
// game makes it from random bytes), "" when absent.
std::variant<std::string, Reply> ReportIdOf(const json& body) {
  auto it = body.find("report_id");
  if (it == body.end()) return std::string();
  if (!it->is_string()) return Refuse("not_text: report_id");
  const std::string id = it->get<std::string>();
  // Only an absent id counts as "no id"; one that is present but empty is refused, so "" can
  // safely mean absent to the callers.
  if (id.empty() || id.size() > EconomyService::kMaxReportId) return Refuse("bad_report_id");
  for (char c : id) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return Refuse("bad_report_id");
  }
  return id;
}

// The pace bucket a coin report counts in: races, questions and boss wins
// each come at most once per race or fight.
std::string PaceOf(CoinEvent::Kind kind) {
  // No default label, so a compiler can warn when a new kind has no bucket. The return after the
  // switch covers a value outside the enum.
  switch (kind) {
    case CoinEvent::Kind::EndOfLevel:
    case CoinEvent::Kind::EndOfTournament:
      return "race";
    case CoinEvent::Kind::EndOfQuestion:
      return "question";
    case CoinEvent::Kind::Boss:
      return "boss";
  }
  return "race";
}

// Reads the members of a report; the first problem found names the member.
struct Members {
  const json& body;
  // Empty while all is well. Once set, further reads return "", false or 0 without looking, so a
  // caller may read several members and check once, but must check before using the values.
  std::string problem;

  // Returns a pointer into body, or null with `problem` set, never null without it. isKind is one
  // of json's own type tests, and `kind` completes the code: a number in "game_state" gives
  // "not_text: game_state".
  const json* Take(const char* name, bool (json::*isKind)() const noexcept, const char* kind) {
    if (!problem.empty()) return nullptr;
    auto it = body.find(name);
    if (it == body.end()) {
      problem = std::string("missing_field: ") + name;
      return nullptr;
    }
    if (!((*it).*isKind)()) {
      problem = std::string("not_") + kind + ": " + name;
      return nullptr;
    }
    return &*it;
  }
  std::string Text(const char* name) {
    const json* v = Take(name, &json::is_string, "text");
    return v ? v->get<std::string>() : std::string();
  }
  bool Bool(const char* name) {
    const json* v = Take(name, &json::is_boolean, "a_boolean");
    return v && v->get<bool>();
  }
  int64_t Integer(const char* name, int64_t min, int64_t max) {
    const json* v = Take(name, &json::is_number_integer, "a_whole_number");
    if (!v) return 0;
    // An unsigned number is compared as unsigned first, because one above the int64_t range would
    // not keep its value in get<int64_t>(). Both bounds are allowed.
    if ((v->is_number_unsigned() && v->get<uint64_t>() > static_cast<uint64_t>(max)) || v->get<int64_t>() < min ||
        v->get<int64_t>() > max) {
      problem = std::string("out_of_range: ") + name;
      return 0;
    }
    return v->get<int64_t>();
  }
};

}  // namespace

int64_t EconomyService::SystemMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

EconomyService::EconomyService(AccountService& accounts, Store& store, const ServerConfig& config, MsClock clock)
    : accounts_(accounts), store_(store), config_(config), clock_(std::move(clock)), pace_(config.reportsPerPlayer) {}

bool EconomyService::TakePace(const std::string& key) {
  const int64_t nowMs = clock_();
  const RateLimit& limit = config_.reportsPerPlayer;
  // An answer from the store is final, also when it is false; the pace in memory is used only when
  // the store gives no answer.
  if (auto shared = store_.TakeReportPace(key, nowMs, limit.count, limit.windowSeconds)) return *shared;
  return pace_.Take(key, nowMs);
}

void EconomyService::PruneNowAndThen(int64_t nowSeconds) {
  constexpr uint64_t kReportsPerPrune = 1000;
  // Runs on the 1000th report, the 2000th and so on. The increment is atomic, so just one of
  // several threads sees each multiple. Repeats answered from the store and reports refused for
  // their pace do not get this far and are not counted.
  if (++reportsSincePrune_ % kReportsPerPrune != 0) return;
  store_.PruneReports(nowSeconds - kKeepReportIdsSeconds);
}

std::variant<ReportAnswer, Reply> EconomyService::ApplyOnce(const Report& report, const std::string& pace,
                                                            const std::function<std::optional<ReportAnswer>()>& apply) {
  // A repeat is answered before the pace is counted: sending a report again
  // is what a device does when an answer was lost, and costs nothing.
  if (!report.reportId.empty()) {
    // Found by player and id alone, so the answer may belong to the other kind of report; the
    // callers compare its kind before using it.
    if (auto earlier = store_.FindReport(report.accountId, report.reportId)) return *earlier;
  }
  // The key keeps players, games and kinds apart, so a race can send its XP and its coins without
  // one using up the other's pace. An empty pace skips the limit.
  if (!pace.empty() && !TakePace(report.accountId + "/" + report.gameId + "/" + pace)) {
    return Reply::Refusal(429, "too_many_reports", kSlowDown);
  }
  PruneNowAndThen(report.now);
  auto answer = apply();
  if (!answer) return Reply::Refusal(401, "invalid_token", kSignInAgain);  // deleted since the token was made
  return *answer;
}

Reply EconomyService::GetGameConfigs(const FormBody& form, std::string_view authorization) {
  auto who = accounts_.Authenticate(authorization);
  if (auto* refusal = std::get_if<Reply>(&who)) return *refusal;
  const std::string* name = form.Find("game_name");
  if (!name) return Refuse("missing_field: game_name");
  const GameConfig* game = config_.FindGameByName(*name);
  if (!game) return Reply::Refusal(404, "unknown_game", "This game is not set up on this server.");
  // dump() makes data a string holding JSON, not a nested object.
  return Reply{200,
               {{"error", false}, {"message", "Game configuration"}, {"data", game->ConfigurationObject().dump()}}};
}

// The pointer returned belongs to config_, which therefore has to outlive its use.
std::variant<const GameConfig*, Reply> EconomyService::GameOf(const json& body) const {
  if (!body.is_object()) return Refuse("not_an_object");
  auto it = body.find("game_id");
  if (it == body.end()) return Refuse("missing_field: game_id");
  if (!it->is_string()) return Refuse("not_text: game_id");
  const GameConfig* game = config_.FindGameById(it->get<std::string>());
  if (!game) return Reply::Refusal(404, "unknown_game", "This game is not set up on this server.");
  return game;
}

Reply EconomyService::AddXp(const json& body, std::string_view authorization) {
  auto who = accounts_.AuthenticateToken(authorization);
  if (auto* refusal = std::get_if<Reply>(&who)) return *refusal;
  auto game = GameOf(body);
  if (auto* refusal = std::get_if<Reply>(&game)) return *refusal;
  Members m{body, {}};
  const int64_t toAdd = m.Integer("to_add_xp", 0, kMaxXpGain);
  const int64_t existing = m.Integer("existing_xp", 0, kMaxXp);
  // Checked before either number is used, as a failed read gives 0, which would pass for a refresh
  // below.
  if (!m.problem.empty()) return Refuse(m.problem);
  auto id = ReportIdOf(body);
  if (auto* refusal = std::get_if<Reply>(&id)) return *refusal;
  // A refresh (nothing to add) is no race, and counting it twice changes
  // nothing: its id is not kept, and it keeps no pace (every menu visit and
  // sign-in asks for the total).
  const bool refresh = toAdd == 0;
  // The clock counts milliseconds, but a report's time is in seconds. An empty id makes ApplyOnce
  // skip the search for an earlier answer.
  const Report report{std::get<std::string>(who), std::get<const GameConfig*>(game)->id,
                      refresh ? std::string() : std::get<std::string>(id), clock_() / 1000};
  const std::string pace = refresh ? std::string() : "xp";
  auto applied = ApplyOnce(report, pace, [&] { return store_.ApplyXpReport(report, toAdd, existing); });
  if (auto* refusal = std::get_if<Reply>(&applied)) return *refusal;
  const ReportAnswer& a = std::get<ReportAnswer>(applied);
  // Reached when the id was first used for a coin report: its balance is coins and must not be
  // answered as XP.
  if (a.kind != "xp") return Refuse("report_id_in_use", 409);
  return Reply{
      200,
      {{"error", false}, {"message", "XP added"}, {"data", {{"total_xp", a.balance}, {"balance_version", a.version}}}}};
}

std::variant<CoinEvent, std::string> EconomyService::ReadCoinEvent(const json& body, const GameConfig& game) {
  // CalculateCoins has ruled this out through GameOf, but this function is public and can be
  // called with any JSON value.
  if (!body.is_object()) return std::string("not_an_object");
  Members m{body, {}};
  CoinEvent e;
  const std::string state = m.Text("game_state");
  // Returned at once, or a missing game_state would be reported as an unknown one.
  if (!m.problem.empty()) return m.problem;
  if (state == "endOfQuestion") {
    e.kind = CoinEvent::Kind::EndOfQuestion;
    e.correctAnswer = m.Bool("is_correct_answer");
  } else if (state == "bossLevel") {
    e.kind = CoinEvent::Kind::Boss;
    // Only checked for presence, type and range; the value is not kept in the event.
    m.Integer("boss_attempts", 1, kMaxBossAttempts);
  } else if (state == "endOfLevel" || state == "endOfTournament") {
    e.kind = state == "endOfLevel" ? CoinEvent::Kind::EndOfLevel : CoinEvent::Kind::EndOfTournament;
    const std::string sentence = m.Text("input_sentence");
    const json* results = m.Take("input_results", &json::is_array, "a_list");
    e.levelRank = m.Text("level_end_rank");
    if (e.kind == CoinEvent::Kind::EndOfTournament) {
      e.tournamentRank = m.Text("tournament_end_rank");
      e.wpm = m.Integer("wpm_count", 0, kMaxWpm);
    }
    const int64_t typingMs = m.Integer("typing_ms", 0, kMaxTypingMs);
    // From here on `results` is not null: Take gives null only together with a problem. It also
    // keeps a missing sentence from being reported as a bad one.
    if (!m.problem.empty()) return m.problem;
    // Decoded to code points, so the length limit and the comparison with the results count
    // characters rather than bytes: "é" as one code point is two bytes but needs one result.
    auto points = Utf8::Decode(sentence);
    if (!points || points->empty() || points->size() > kMaxSentence) return std::string("bad_sentence");
    e.sentence = std::move(*points);
    // The game sends one result per character it showed; anything else was
    // not typed in a race.
    if (results->size() != e.sentence.size()) return std::string("results_do_not_match_sentence");
    // With 40 ms per letter, a sentence of 50 code points needs at least 2000 ms; 1999 is refused.
    // The longest sentence needs 40000 ms, well within kMaxTypingMs.
    if (typingMs < static_cast<int64_t>(e.sentence.size()) * kMinMsPerLetter) {
      return std::string("not_plausible: typing_ms");
    }
    e.results.reserve(results->size());
    for (const auto& r : *results) {
      if (!r.is_boolean()) return std::string("not_a_boolean: input_results");
      e.results.push_back(r.get<bool>());
    }
    // A rank must be in this game's own reward table, so a name known only to another game is
    // refused here, before any scoring.
    if (!GameConfig::Find(game.levelRankReward, e.levelRank)) return std::string("unknown_rank: level_end_rank");
    if (e.kind == CoinEvent::Kind::EndOfTournament && !GameConfig::Find(game.tournamentRankReward, e.tournamentRank)) {
      return std::string("unknown_rank: tournament_end_rank");
    }
  } else {
    return std::string("unknown_game_state");
  }
  // Catches what the question and boss branches read; the race branch has already returned its
  // problems.
  if (!m.problem.empty()) return m.problem;
  return e;
}

Reply EconomyService::CalculateCoins(const json& body, std::string_view authorization) {
  auto who = accounts_.AuthenticateToken(authorization);
  if (auto* refusal = std::get_if<Reply>(&who)) return *refusal;
  auto game = GameOf(body);
  if (auto* refusal = std::get_if<Reply>(&game)) return *refusal;
  const GameConfig& g = *std::get<const GameConfig*>(game);
  auto event = ReadCoinEvent(body, g);
  if (auto* problem = std::get_if<std::string>(&event)) return Refuse(*problem);
  auto id = ReportIdOf(body);
  if (auto* refusal = std::get_if<Reply>(&id)) return *refusal;
  const CoinEvent& e = std::get<CoinEvent>(event);
  // Worked out before ApplyOnce, also for a repeat. The reply uses a.added instead, so a repeat
  // gets the amount of its first answer even if the rewards have changed since.
  const int64_t added = CoinRules::Coins(g, e);
  const Report report{std::get<std::string>(who), g.id, std::get<std::string>(id), clock_() / 1000};
  // The lambda captures by reference, which holds because ApplyOnce calls it before returning and
  // does not keep it.
  auto applied = ApplyOnce(report, PaceOf(e.kind), [&] { return store_.ApplyCoinReport(report, added); });
  if (auto* refusal = std::get_if<Reply>(&applied)) return *refusal;
  const ReportAnswer& a = std::get<ReportAnswer>(applied);
  // The counterpart of the check in AddXp: an id first used for XP cannot be answered as coins.
  if (a.kind != "coins") return Refuse("report_id_in_use", 409);
  return Reply{200,
               {{"error", false},
                {"message", "Coins added"},
                {"data", {{"coins", a.balance}, {"added_coins", a.added}, {"balance_version", a.version}}}}};
}

}  // namespace server
