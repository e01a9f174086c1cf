/*
 * Turns JSON text into a checked ServerConfig, or throws a ConfigError that names the setting at
 * fault. Load reads the file and hands its text and directory to FromJson, which walks the root
 * with a Reader and opens further Readers for nested objects. A Reader leaves the default in place
 * for an absent member, checks a present one, and in Finish refuses members that were never asked
 * for. So a setting has to be read before Finish runs on its object. The remaining methods work on
 * the filled settings.
 */
#include "server/ServerConfig.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>

namespace server {

namespace {

using nlohmann::json;

// Reads the members of one object, remembering which were read so that any
// other member can be reported.
class Reader {
 public:
  // Keeps a reference to the JSON object, which must outlive the Reader. `path` is empty for the
  // root and otherwise serves to name settings in messages.
  Reader(const json& object, std::string path) : object_(object), path_(std::move(path)) {
    if (!object_.is_object()) throw ConfigError(Where() + " must be an object");
  }

  template <typename T>
  void Integer(const char* name, T& out, int64_t min, int64_t max) {
    const json* v = Take(name);
    if (!v) return;
    if (!v->is_number_integer()) throw ConfigError(Where(name) + " must be a whole number");
    // A number above INT64_MAX would turn negative in the conversion. It is held at INT64_MAX
    // instead, which the upper bounds used in this file then refuse.
    int64_t value = v->is_number_unsigned() && v->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)
                        ? INT64_MAX
                        : v->get<int64_t>();
    if (value < min || value > max) {
      throw ConfigError(Where(name) + " must be between " + std::to_string(min) + " and " + std::to_string(max));
    }
    // The cast is unchecked, so `min` and `max` must fit the type of the target field.
    out = static_cast<T>(value);
  }

  void Text(const char* name, std::string& out) {
    const json* v = Take(name);
    if (!v) return;
    if (!v->is_string()) throw ConfigError(Where(name) + " must be text");
    out = v->get<std::string>();
  }

  void TextList(const char* name, std::vector<std::string>& out) {
    const json* v = Take(name);
    if (!v) return;
    if (!v->is_array()) throw ConfigError(Where(name) + " must be a list of texts");
    // A list in the file replaces the default list rather than adding to it; an empty list leaves
    // none.
    out.clear();
    for (const auto& item : *v) {
      if (!item.is_string()) throw ConfigError(Where(name) + " must be a list of texts");
      out.push_back(item.get<std::string>());
    }
  }

  void Limit(const char* name, RateLimit& out) {
    const json* v = Take(name);
    if (!v) return;
    // The nested Reader gets the full dotted path, so an error reads
    // "rate_limits.signin_per_address.count". Either member may be left out and keeps its default.
    Reader r(*v, Path(name));
    r.Integer("count", out.count, 1, 1000000);
    r.Integer("window_seconds", out.windowSeconds, 1, 30LL * 86400);
    r.Finish();
  }

  // Null when absent, and the value's type is not checked here: the caller does that, or the
  // Reader it opens on the value.
  const json* Object(const char* name) { return Take(name); }

  void Path(const char* name, std::filesystem::path& out, const std::filesystem::path& base) {
    std::string text;
    Text(name, text);
    // Without this an absent setting would look like an empty text and be refused; the default
    // path stays instead.
    if (!Has(name)) return;
    if (text.empty()) throw ConfigError(Where(name) + " must name a file");
    std::filesystem::path p(text);
    // A relative path counts from `base`, not from the working directory: "data/shop.json" with
    // base "/etc/game" gives "/etc/game/data/shop.json".
    out = p.is_relative() && !base.empty() ? base / p : p;
  }

  // Does not mark the member as read, so a name that is only tested here would still be refused by
  // Finish.
  bool Has(const char* name) const { return object_.contains(name); }
  // "rate_limits.signin_per_account", for messages and nested readers.
  std::string Path(const char* name) const { return path_.empty() ? std::string(name) : path_ + "." + name; }
  std::string Where(const char* name = nullptr) const {
    if (!name) return path_.empty() ? "the configuration" : "\"" + path_ + "\"";
    return "\"" + Path(name) + "\"";
  }

  // Call it last, after every member has been asked for; it is what turns a misspelt name into an
  // error instead of a silently kept default.
  void Finish() const {
    for (const auto& [key, value] : object_.items()) {
      if (!seen_.count(key)) throw ConfigError("unknown setting " + Where(key.c_str()));
    }
  }

 private:
  const json* Take(const char* name) {
    // Marked before the lookup, so asking for a member counts as reading it even when the caller
    // ignores the result.
    seen_.insert(name);
    auto it = object_.find(name);
    return it == object_.end() ? nullptr : &*it;
  }

  const json& object_;
  std::string path_;
  std::set<std::string> seen_;
};

constexpr int64_t kMaxReward = 1000000;

bool IsIpAddress(const std::string& text) {
  unsigned char bytes[sizeof(in6_addr)];
  return inet_pton(AF_INET, text.c_str(), bytes) == 1 || inet_pton(AF_INET6, text.c_str(), bytes) == 1;
}

bool IsAlphanumeric(const std::string& text) {
  // The unsigned type matters: isalnum is undefined for negative char values. An empty text
  // passes, so callers check the length themselves.
  for (unsigned char c : text) {
    if (!std::isalnum(c)) return false;
  }
  return true;
}

// Two to four dotted numbers, as the game compares them.
bool IsVersion(const std::string& text) {
  // "1.12.0" is cut into "1", "12" and "0", three parts, and passes; "7" has one part and fails.
  int parts = 0;
  size_t start = 0;
  while (true) {
    size_t dot = text.find('.', start);
    std::string part = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    // An empty part catches "1..2" and a trailing dot. Nine digits at most keep each number within
    // a 32-bit integer.
    if (part.empty() || part.size() > 9 || part.find_first_not_of("0123456789") != std::string::npos) return false;
    ++parts;
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return parts >= 2 && parts <= 4;
}

// `v` is the member already fetched from `r`, or null when absent; `r` and `name` serve the
// messages only.
GameConfig::RankTable RankTableAt(Reader& r, const char* name, const json* v) {
  if (!v) throw ConfigError(r.Where(name) + " is missing");
  if (!v->is_object() || v->empty()) throw ConfigError(r.Where(name) + " must be an object of rank texts");
  GameConfig::RankTable table;
  // nlohmann::json keeps object keys sorted as text, so the table's rows come in that order: "10"
  // before "2".
  for (const auto& [rank, coins] : v->items()) {
    if (!coins.is_number_integer() || coins.get<int64_t>() < 0 || coins.get<int64_t>() > kMaxReward) {
      throw ConfigError("\"" + r.Path(name) + "." + rank + "\" must be between 0 and " + std::to_string(kMaxReward));
    }
    table.emplace_back(rank, coins.get<int64_t>());
  }
  return table;
}

// Unlike the top-level settings, a game has no optional members: each one must be present, nested
// values included. The first problem found throws, so a half-read game is never returned.
GameConfig ReadGame(const json& value, const std::string& path) {
  Reader r(value, path);
  GameConfig g;
  auto required = [&](const char* name) {
    if (!r.Has(name)) throw ConfigError(r.Where(name) + " is missing");
  };
  // Runs before any value is read, which is why the results of r.Object can be dereferenced below
  // without a null check.
  for (const char* name :
       {"game_name", "game_id", "conversion_rates", "android_version", "ios_version", "question_reward",
        "level_rank_reward", "character_input_reward", "tournament_rank_reward", "wpm_reward", "boss_reward"}) {
    required(name);
  }
  r.Text("game_name", g.name);
  r.Text("game_id", g.id);
  if (g.name.empty() || g.name.size() > 64) throw ConfigError(r.Where("game_name") + " must be 1 to 64 characters");
  if (g.id.size() != 20 || !IsAlphanumeric(g.id)) {
    throw ConfigError(r.Where("game_id") + " must be 20 letters and digits");
  }
  const json* rates = r.Object("conversion_rates");
  if (!rates->is_array()) throw ConfigError(r.Where("conversion_rates") + " must be a list");
  for (size_t i = 0; i < rates->size(); ++i) {
    // The index becomes part of the path, so a message can name "games[0].conversion_rates[1]".
    Reader rate((*rates)[i], r.Path("conversion_rates") + "[" + std::to_string(i) + "]");
    GameConfig::ConversionRate c;
    rate.Integer("coins", c.coins, 1, 2147483647);
    rate.Integer("tokari", c.tokari, 1, 2147483647);
    // Integer accepts absence silently, so presence is tested separately; otherwise a rate would
    // keep the struct's default.
    if (!rate.Has("coins") || !rate.Has("tokari")) throw ConfigError(rate.Where() + " needs coins and tokari");
    rate.Finish();
    g.conversionRates.push_back(c);
  }
  r.Text("android_version", g.androidVersion);
  r.Text("ios_version", g.iosVersion);
  if (!IsVersion(g.androidVersion))
    throw ConfigError(r.Where("android_version") + " must be two to four dotted numbers");
  if (!IsVersion(g.iosVersion)) throw ConfigError(r.Where("ios_version") + " must be two to four dotted numbers");
  {
    Reader q(*r.Object("question_reward"), r.Path("question_reward"));
    q.Integer("correct", g.questionCorrect, 0, kMaxReward);
    q.Integer("wrong", g.questionWrong, 0, kMaxReward);
    if (!q.Has("correct") || !q.Has("wrong")) throw ConfigError(q.Where() + " needs correct and wrong");
    q.Finish();
  }
  g.levelRankReward = RankTableAt(r, "level_rank_reward", r.Object("level_rank_reward"));
  {
    Reader c(*r.Object("character_input_reward"), r.Path("character_input_reward"));
    c.Integer("consecutive_words_bonus", g.consecutiveWordsBonus, 0, 1000);
    if (!c.Has("consecutive_words_bonus")) throw ConfigError(c.Where() + " needs consecutive_words_bonus");
    c.Finish();
  }
  g.tournamentRankReward = RankTableAt(r, "tournament_rank_reward", r.Object("tournament_rank_reward"));
  const json* wpm = r.Object("wpm_reward");
  if (!wpm->is_array()) throw ConfigError(r.Where("wpm_reward") + " must be a list");
  for (size_t i = 0; i < wpm->size(); ++i) {
    Reader w((*wpm)[i], r.Path("wpm_reward") + "[" + std::to_string(i) + "]");
    GameConfig::WpmReward entry;
    w.Integer("greater_than", entry.greaterThan, 0, 1000);
    w.Integer("coins", entry.coins, 0, kMaxReward);
    if (!w.Has("greater_than") || !w.Has("coins")) throw ConfigError(w.Where() + " needs greater_than and coins");
    w.Finish();
    g.wpmReward.push_back(entry);
  }
  r.Integer("boss_reward", g.bossReward, 0, kMaxReward);
  r.Finish();
  return g;
}

void ReadLevelEndReward(const json& j, LevelEndReward& out) {
  Reader r(j, "level_end_reward");
  // Reads fractions straight from `j`, since Reader has no method for them. Whole numbers are
  // accepted too.
  auto factor = [&j](const char* name, double& value) {
    auto it = j.find(name);
    if (it == j.end()) return;
    if (!it->is_number() || it->get<double>() < 0 || it->get<double>() > 100) {
      throw ConfigError(std::string("\"level_end_reward.") + name + "\" must be a number from 0 to 100");
    }
    value = it->get<double>();
  };
  factor("multiplier", out.multiplier);
  factor("boss_multiplier", out.bossMultiplier);
  // The result is dropped on purpose: the call marks the name as read, or Finish would refuse it
  // as unknown.
  r.Object("multiplier");
  r.Object("boss_multiplier");
  r.Integer("max_items", out.maxItems, 1, 1000000);
  r.Integer("max_level", out.maxLevel, 1, 100000000);
  r.Integer("advert_tokari", out.advertTokari, 0, kMaxReward);
  if (const json* bonus = r.Object("advert_bonus")) {
    if (!bonus->is_array() || bonus->empty()) throw ConfigError("\"level_end_reward.advert_bonus\" must be a list");
    // The defaults give way to the file's list, which was checked above to hold at least one
    // entry.
    out.advertBonus.clear();
    for (const auto& b : *bonus) {
      if (!b.is_number_integer() || b.get<int64_t>() < 0 || b.get<int64_t>() > kMaxReward) {
        throw ConfigError("\"level_end_reward.advert_bonus\" must hold whole numbers from 0 to " +
                          std::to_string(kMaxReward));
      }
      out.advertBonus.push_back(b.get<int64_t>());
    }
  }
  r.Finish();
}

}  // namespace

// Starts from the defaults of ServerConfig and overwrites what the text sets. `base` is the
// directory that relative file settings count from.
ServerConfig ServerConfig::FromJson(std::string_view text, const std::filesystem::path& base) {
  // With exceptions off, bad JSON comes back as a discarded value, so callers meet ConfigError
  // rather than the library's own type.
  json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded()) throw ConfigError("the configuration is not valid JSON");
  ServerConfig c;
  Reader r(root, "");
  r.Integer("access_token_lifetime_seconds", c.accessTokenLifetimeSeconds, kMinAccessTokenLifetime,
            kMaxAccessTokenLifetime);
  r.Integer("refresh_token_lifetime_seconds", c.refreshTokenLifetimeSeconds, 0, 10LL * 365 * 86400);
  r.Integer("refresh_token_grace_seconds", c.refreshTokenGraceSeconds, 0, 3600);
  r.Integer("reset_code_lifetime_seconds", c.resetCodeLifetimeSeconds, 60, 7LL * 86400);
  r.Integer("max_body_bytes", c.maxBodyBytes, 1024, 1024 * 1024);
  r.Text("identity_api_key", c.identityApiKey);
  r.Text("project_id", c.projectId);
  r.Text("issuer", c.issuer);
  r.Integer("threads", c.threads, 0, 1024);
  r.Integer("keep_alive_seconds", c.keepAliveSeconds, 1, 300);
  r.Integer("request_timeout_seconds", c.requestTimeoutSeconds, 1, 300);
  r.Integer("max_connections_per_address", c.maxConnectionsPerAddress, 0, 100000);
  r.TextList("trusted_proxies", c.trustedProxies);
  for (const auto& proxy : c.trustedProxies) {
    if (!IsIpAddress(proxy)) {
      throw ConfigError("\"trusted_proxies\" must list IP addresses such as \"10.0.0.2\", not \"" + proxy + "\"");
    }
  }
  if (const json* hashing = r.Object("password_hashing")) {
    Reader h(*hashing, "password_hashing");
    h.Integer("time_cost", c.passwordHashing.timeCost, 1, 100);
    h.Integer("parallelism", c.passwordHashing.parallelism, 1, 64);
    // Parallelism has to be read first because the lower bound depends on it: 8 KiB for each lane,
    // so 4 lanes need at least 32.
    h.Integer("memory_kib", c.passwordHashing.memoryKib, 8 * static_cast<int64_t>(c.passwordHashing.parallelism),
              4 * 1024 * 1024);
    h.Finish();
    // Runs on the combined result, so a block that sets just one of the costs is still judged
    // together with the other's default.
    if (c.passwordHashing.memoryKib < kMinHashMemoryKib || c.passwordHashing.timeCost < kMinHashTimeCost) {
      throw ConfigError("\"password_hashing\" is too weak: Argon2id needs \"memory_kib\" of at least " +
                        std::to_string(kMinHashMemoryKib) + " (19 MiB) and \"time_cost\" of at least " +
                        std::to_string(kMinHashTimeCost) + ", or stolen password hashes are quick to guess");
    }
  }
  if (const json* limits = r.Object("rate_limits")) {
    Reader l(*limits, "rate_limits");
    l.Limit("signin_per_address", c.signinPerAddress);
    l.Limit("signin_per_account", c.signinPerAccount);
    l.Limit("reset_per_address", c.resetPerAddress);
    l.Limit("reset_per_account", c.resetPerAccount);
    l.Limit("anonymous_signin_per_address", c.anonymousSigninPerAddress);
    l.Limit("signup_per_address", c.signupPerAddress);
    l.Limit("signup_per_account", c.signupPerAccount);
    l.Limit("reports_per_player", c.reportsPerPlayer);
    l.Limit("race_stats_per_player", c.raceStatsPerPlayer);
    l.Finish();
  }
  if (const json* games = r.Object("games")) {
    if (!games->is_array() || games->empty()) throw ConfigError("\"games\" must be a list of at least one game");
    // Cleared before the loop, so the duplicate check compares only games from the file with one
    // another.
    c.games.clear();
    for (size_t i = 0; i < games->size(); ++i) {
      GameConfig g = ReadGame((*games)[i], "games[" + std::to_string(i) + "]");
      // The new game is looked up before it is added, or it would find itself. Sharing either the
      // name or the id is enough to be refused.
      if (c.FindGameByName(g.name) || c.FindGameById(g.id)) {
        throw ConfigError("\"games[" + std::to_string(i) + "]\" repeats the name or id of another game");
      }
      c.games.push_back(std::move(g));
    }
  }
  r.Text("country_code", c.countryCode);
  if (c.countryCode.empty() || c.countryCode.size() > 8)
    throw ConfigError("\"country_code\" must be 1 to 8 characters");
  // Records whether the file itself names one of these settings, which the paths alone cannot show
  // when they hold defaults.
  c.contentFilesRequired = r.Has("sheet_file") || r.Has("test_sheet_file") || r.Has("onboarding_rewards_file");
  c.shopCatalogueRequired = r.Has("shop_catalogue_file");
  r.Path("shop_catalogue_file", c.shopCatalogueFile, base);
  if (const json* reward = r.Object("level_end_reward")) ReadLevelEndReward(*reward, c.levelEndReward);
  r.Path("sheet_file", c.sheetFile, base);
  r.Path("test_sheet_file", c.testSheetFile, base);
  r.Path("onboarding_rewards_file", c.onboardingRewardsFile, base);
  r.Path("outbox_dir", c.outboxDir, base);
  r.Integer("referral_tokari", c.referralTokari, 0, 100000);
  r.Text("public_url", c.publicUrl);
  // An empty address is allowed and skips the check. rfind with position 0 tests for the prefix
  // only.
  if (!c.publicUrl.empty() && c.publicUrl.rfind("http://", 0) != 0 && c.publicUrl.rfind("https://", 0) != 0) {
    throw ConfigError("\"public_url\" must start with http:// or https://");
  }
  while (!c.publicUrl.empty() && c.publicUrl.back() == '/') c.publicUrl.pop_back();
  if (const json* analytics = r.Object("analytics")) {
    Reader a(*analytics, "analytics");
    a.Integer("max_document_bytes", c.maxEventBytes, 256, 65536);
    a.Integer("max_documents", c.maxEvents, 1, 10000000);
    a.Finish();
  }
  if (const json* competition = r.Object("competition")) c.competition = CompetitionSettings::FromJson(*competition, base);
  // Preset so that an absent "store" goes through the same check and choice as a written one.
  std::string store = "sqlite";
  r.Text("store", store);
  if (store != "sqlite" && store != "postgresql") throw ConfigError("\"store\" must be \"sqlite\" or \"postgresql\"");
  c.store.kind = store == "postgresql" ? StoreSettings::Kind::Postgres : StoreSettings::Kind::Sqlite;
  r.Text("store_connection", c.store.connection);
  r.Path("store_password_file", c.store.passwordFile, base);
  r.Integer("store_connections", c.store.connections, 1, 256);
  // New top-level settings must be read above this line, or a file that uses them is refused.
  r.Finish();
  // Comes after all the store settings have been read, since they can only be judged together.
  c.store.Check();
  if (c.issuer.empty()) throw ConfigError("\"issuer\" must not be empty");
  return c;
}

ServerConfig ServerConfig::Load(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ConfigError("cannot read the configuration file " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  try {
    // A bare file name has an empty parent path, so "." stands in and relative settings still get
    // a directory.
    return FromJson(text.str(), path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path());
  } catch (const ConfigError& e) {
    // Puts the file's path in front of the message, which FromJson cannot do because it sees only
    // text.
    throw ConfigError(path.string() + ": " + e.what());
  }
}

int64_t ServerConfig::LongestRateWindow() const {
  return std::max({signinPerAddress.windowSeconds, signinPerAccount.windowSeconds, resetPerAddress.windowSeconds,
                   resetPerAccount.windowSeconds, anonymousSigninPerAddress.windowSeconds,
                   signupPerAddress.windowSeconds, signupPerAccount.windowSeconds,
                   competition.reportWindowSeconds, reportsPerPlayer.windowSeconds});
}

size_t ServerConfig::WorkerCount() const {
  if (threads > 0) return static_cast<size_t>(threads);
  // hardware_concurrency may return 0 when the count is unknown, hence the inner max. With 2 cores
  // the result is 8, with 16 it is 32.
  return std::max<size_t>(8, 2 * std::max(1u, std::thread::hardware_concurrency()));
}

// The pointer leads into `games`, so it stays valid only while that vector is neither changed nor
// destroyed. The match is exact, including case, and null means no such game.
const GameConfig* ServerConfig::FindGameByName(std::string_view name) const {
  for (const auto& g : games) {
    if (g.name == name) return &g;
  }
  return nullptr;
}

const GameConfig* ServerConfig::FindGameById(std::string_view id) const {
  for (const auto& g : games) {
    if (g.id == id) return &g;
  }
  return nullptr;
}

}  // namespace server
