#pragma once
#include <atomic>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>

#include "server/AccountService.h"
#include "server/CoinRules.h"
#include "server/FormBody.h"
#include "server/Reply.h"
#include "server/ReportPace.h"
#include "server/ServerConfig.h"
#include "server/Store.h"

namespace server {

// The economy service: each game's configuration, and the XP and coins the
// server holds per player and game. The server is the authority on both: it
// adds XP to the total it holds and scores every coin event itself from the
// game's reward tables, after checking that the report could have come from
// a real race.
//
// Reports may carry a "report_id" the game made once for them: the server
// applies an id once per player and answers a repeat (an answer lost on its
// way, the report sent again) with the first answer. Every balance answered
// carries its "balance_version", so the game keeps the newer of two answers
// that cross on the way.
class EconomyService {
 public:
  using MsClock = std::function<int64_t()>;  // milliseconds since the Unix epoch
  static int64_t SystemMs();

  static constexpr size_t kMaxSentence = 1000;   // code points
  static constexpr int64_t kMaxWpm = 400;        // well past any child's speed
  static constexpr int64_t kMaxXpGain = 100000;  // in one report
  static constexpr int64_t kMaxXp = 2147483647;  // what the game holds
  static constexpr int64_t kMaxBossAttempts = 100000;
  // No child types faster than 25 characters a second: a race's typing time
  // is at least this much per letter.
  static constexpr int64_t kMinMsPerLetter = 40;
  static constexpr int64_t kMaxTypingMs = 3600 * 1000;
  static constexpr size_t kMaxReportId = 64;
  // Report ids are kept this long; a device keeps a report until it is
  // answered, and few stay away from the game for longer.
  static constexpr int64_t kKeepReportIdsSeconds = 180LL * 86400;

  EconomyService(AccountService& accounts, Store& store, const ServerConfig& config, MsClock clock = SystemMs);

  // "economy-get-game-configs": the form's game_name; data = the configuration
  // object as JSON text.
  Reply GetGameConfigs(const FormBody& form, std::string_view authorization);
  // {"game_id", "to_add_xp", "existing_xp"} -> data.total_xp
  Reply AddXp(const nlohmann::json& body, std::string_view authorization);
  // A race's, tournament's, question's or boss win's report -> data.coins and
  // data.added_coins.
  Reply CalculateCoins(const nlohmann::json& body, std::string_view authorization);

  // The checked event of a coin report for `game`, or the code of what is
  // wrong with it.
  static std::variant<CoinEvent, std::string> ReadCoinEvent(const nlohmann::json& body, const GameConfig& game);

 private:
  // The game a report names by its game_id, or the refusal.
  std::variant<const GameConfig*, Reply> GameOf(const nlohmann::json& body) const;
  // Applies a report once: the first answer to a repeat of its id, a refusal
  // when its kind of report comes faster than races can be played, else what
  // `apply` answers (nullopt: the account is gone).
  std::variant<ReportAnswer, Reply> ApplyOnce(const Report& report, const std::string& pace,
                                              const std::function<std::optional<ReportAnswer>()>& apply);
  // One report from the pace bucket `key`: in the store when it keeps them
  // for several processes, else in this process's memory.
  bool TakePace(const std::string& key);
  void PruneNowAndThen(int64_t nowSeconds);

  AccountService& accounts_;
  Store& store_;
  const ServerConfig& config_;
  MsClock clock_;
  ReportPace pace_;
  std::atomic<uint64_t> reportsSincePrune_{0};
};

}  // namespace server
