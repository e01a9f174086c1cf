#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>

#include "server/AccountService.h"
#include "server/CoinRules.h"
#include "server/FormBody.h"
#include "server/Reply.h"
#include "server/ServerConfig.h"
#include "server/Store.h"

namespace server {

// The economy service: each game's configuration, and the XP and coins the
// server holds per player and game. The server is the authority on both: it
// adds XP to the total it holds and scores every coin event itself from the
// game's reward tables, after checking that the report could have come from
// a real race.
class EconomyService {
 public:
  static constexpr size_t kMaxSentence = 1000;   // code points
  static constexpr int64_t kMaxWpm = 400;        // well past any child's speed
  static constexpr int64_t kMaxXpGain = 100000;  // in one report
  static constexpr int64_t kMaxXp = 2147483647;  // what the game holds
  static constexpr int64_t kMaxBossAttempts = 100000;

  EconomyService(AccountService& accounts, Store& store, const ServerConfig& config);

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

  AccountService& accounts_;
  Store& store_;
  const ServerConfig& config_;
};

}  // namespace server
