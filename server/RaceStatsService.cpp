/*
 * Checks a race report sent as JSON and keeps it for a registered player. Report goes from sign-in
 * to parsing, then to the repeat check, the pace and the store, so a malformed report never uses
 * up the player's pace. Parse needs no store: it gives either a finished record or the name of the
 * first wrong field, which Report turns into the refusal's code. The clock is read once per
 * report, so the date check, the pace and the received time agree.
 */
#include "server/RaceStatsService.h"

#include <cmath>

#include "server/Utf8.h"

namespace server {

namespace {

constexpr size_t kMaxReportId = 100;

// One to 100 bytes of printable ASCII without spaces.
bool IsIdText(const std::string& id) {
  if (id.empty() || id.size() > kMaxReportId) return false;
  for (unsigned char c : id) {
    if (c < 0x21 || c > 0x7e) return false;
  }
  return true;
}

std::optional<double> NumberIn(const nlohmann::json& j, double low, double high) {
  if (!j.is_number()) return std::nullopt;
  const double v = j.get<double>();
  // NaN is neither below low nor above high, so without isfinite it would pass the range.
  if (!std::isfinite(v) || v < low || v > high) return std::nullopt;
  return v;
}

std::optional<int64_t> IntegerIn(const nlohmann::json& j, int64_t low, int64_t high) {
  // Must come first, because is_number_integer is true for unsigned values as well. Read straight
  // as int64_t, 18446744073709551615 would become -1; here it is compared with high while still
  // unsigned, which needs a high of zero or more. Fractional types are refused, even 5.0.
  if (j.is_number_unsigned()) {
    const uint64_t v = j.get<uint64_t>();
    if (v > static_cast<uint64_t>(high)) return std::nullopt;
    return static_cast<int64_t>(v) < low ? std::nullopt : std::optional<int64_t>(static_cast<int64_t>(v));
  }
  if (!j.is_number_integer()) return std::nullopt;
  const int64_t v = j.get<int64_t>();
  if (v < low || v > high) return std::nullopt;
  return v;
}

// One character a child types: a single code point, no control character.
bool IsOneCharacter(const nlohmann::json& c) {
  if (!c.is_string()) return false;
  const std::string& text = c.get_ref<const std::string&>();
  auto points = Utf8::Decode(text);
  // A letter followed by a separate combining accent is two code points and is refused; the single
  // accented code point passes.
  if (!points || points->size() != 1) return false;
  const char32_t p = (*points)[0];
  return p >= 0x20 && p != 0x7f && !(p >= 0x80 && p < 0xa0);
}

}  // namespace

RaceStatsService::RaceStatsService(AccountService& accounts, RaceStatsStore& store, AccountService::Clock clock,
                                   RateLimit pace)
    : accounts_(accounts), store_(store), clock_(std::move(clock)), pace_(pace) {}

// Checks the fields in a fixed order and stops at the first wrong one. Fields it does not know are
// ignored.
std::variant<RaceRecord, std::string> RaceStatsService::Parse(const nlohmann::json& body, int64_t now) {
  if (!body.is_object()) return std::string("body");
  RaceRecord race;
  // Gives nullptr for an absent field, otherwise a pointer into body, which stays valid because
  // body is not changed.
  auto field = [&](const char* name) -> const nlohmann::json* {
    auto it = body.find(name);
    return it == body.end() ? nullptr : &*it;
  };
  const auto* id = field("report_id");
  if (!id || !id->is_string() || !IsIdText(id->get<std::string>())) return std::string("report_id");
  race.reportId = id->get<std::string>();
  const auto* kind = field("kind");
  if (!kind || !kind->is_string() || (*kind != "race" && *kind != "boss")) return std::string("kind");
  race.kind = kind->get<std::string>();
  const auto* playedAt = field("played_at");
  auto at = playedAt ? IntegerIn(*playedAt, kEarliest, now + kFutureSlack) : std::nullopt;
  if (!at) return std::string("played_at");
  race.playedAt = *at;
  const auto* wpm = field("wpm");
  auto speed = wpm ? NumberIn(*wpm, 0, kMaxWpm) : std::nullopt;
  if (!speed) return std::string("wpm");
  race.wpm = *speed;
  const auto* accuracy = field("accuracy");
  // A share, not a percentage: 0.95 passes and 95 is refused.
  auto share = accuracy ? NumberIn(*accuracy, 0, 1) : std::nullopt;
  if (!share) return std::string("accuracy");
  race.accuracy = *share;
  const auto* keys = field("keys");
  // The limit counts key presses, not different characters. An empty array is accepted.
  if (!keys || !keys->is_array() || keys->size() > kMaxKeys) return std::string("keys");
  for (const auto& key : *keys) {
    if (!key.is_object()) return std::string("keys");
    auto c = key.find("c");
    auto ok = key.find("ok");
    auto ms = key.find("ms");
    if (c == key.end() || !IsOneCharacter(*c)) return std::string("keys.c");
    if (ok == key.end() || !ok->is_boolean()) return std::string("keys.ok");
    auto time = ms == key.end() ? std::nullopt : IntegerIn(*ms, 0, kMaxKeyMs);
    if (!time) return std::string("keys.ms");
    // Presses of one character add up: "a" hit in 200 ms, missed in 300 and hit in 250 gives 2
    // hits, 1 miss and 750 ms. The time of a miss counts too.
    KeyTally& tally = race.keys[c->get<std::string>()];
    (ok->get<bool>() ? tally.hits : tally.misses) += 1;
    tally.totalMs += *time;
  }
  return race;
}

Reply RaceStatsService::Report(const nlohmann::json& body, std::string_view authorization) {
  auto who = accounts_.Authenticate(authorization);
  if (auto* refusal = std::get_if<Reply>(&who)) return *refusal;
  const Account& account = std::get<Account>(who);
  if (!account.registered) {
    return Reply::Refusal(403, "not_registered", "Sign up to keep your race statistics.");
  }
  const int64_t now = clock_();
  auto parsed = Parse(body, now);
  if (auto* wrong = std::get_if<std::string>(&parsed)) {
    return Reply::Refusal(400, "invalid_" + *wrong, "Something went wrong. Please try again.");
  }
  const RaceRecord& race = std::get<RaceRecord>(parsed);
  const Reply saved{200, {{"error", false}, {"message", "Your race is saved."}, {"data", nlohmann::json::object()}}};
  // A repeat of a kept report changes nothing and is answered the same way,
  // before the pace counts it: sending again is what a device does when an
  // answer was lost.
  if (store_.Has(account.id, race.reportId)) return saved;
  // The clock gives seconds and the pace takes milliseconds.
  if (!pace_.Take(account.id, now * 1000)) {
    return Reply::Refusal(429, "too_many_reports", "Too many races at once. They will be sent again in a moment.");
  }
  store_.Add(account.id, race, now, kKeptPerPlayer);
  return saved;
}

}  // namespace server
