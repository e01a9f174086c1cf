#pragma once
#include <cstdint>
#include <string>

#include "common/api/INetworkFormData.h"
#include "engine/core/Json.h"

namespace Orvane::Common::UI {

// What a level end is worth, as the economy service verified it. All four
// zero is the failure signal: no answer, a refusal, or no sign-in.
struct Coin {
  std::int32_t coins = 0;  // the new balance
  float multiplier = 0;
  std::int32_t added_coins = 0;  // what this level earned
  float boss_multiplier = 0;     // 0 for a level that was no boss level
  std::int64_t balance_version = -1;  // the balance's version; -1: the service sent none
  bool IsFailure() const { return coins == 0 && multiplier == 0 && added_coins == 0 && boss_multiplier == 0; }
};
GD_RECORD(Coin, coins, multiplier, added_coins, boss_multiplier, balance_version)

struct VerifyCoinsReturnData {
  bool error = false;
  std::string message;
  Coin data;
};
GD_RECORD(VerifyCoinsReturnData, error, message, data)

class VerifyCoinsNetworkFormData : public Orvane::Common::API::INetworkFormData {
 public:
  std::string game_id;
  std::string level_no;
  std::string no_of_items;
  std::string is_boss_level;  // "true" or "false"
  std::string report_id;      // made once per level end: a repeat is paid once
  Orvane::Common::API::Form toForm() const override {
    return {{"game_id", game_id},
            {"level_no", level_no},
            {"no_of_items", no_of_items},
            {"is_boss_level", is_boss_level},
            {"report_id", report_id}};
  }
};

// The balance after a purchase.
struct ConsumeCoinsReturnData {
  struct Coin {
    std::int32_t coins = 0;
    std::int64_t balance_version = -1;  // -1: the service sent none
  };
  bool error = false;
  std::string message;
  Coin data;
};
GD_RECORD(ConsumeCoinsReturnData::Coin, coins, balance_version)
GD_RECORD(ConsumeCoinsReturnData, error, message, data)

class ConsumeCoinsNetworkData : public Orvane::Common::API::INetworkFormData {
 public:
  std::string game_id;
  std::int32_t deduct_coins = 0;
  std::string item_type;
  std::string item_name;
  Orvane::Common::API::Form toForm() const override {
    return {{"game_id", game_id},
            {"deduct_coins", std::to_string(deduct_coins)},
            {"item_type", item_type},
            {"item_name", item_name}};
  }
};

// The balances after an exchange. All four zero is the failure signal.
struct Tokari {
  std::int32_t coins = 0;
  std::int32_t tokari = 0;
  std::int32_t added_tokari = 0;
  std::int32_t deducted_coins = 0;
  std::int64_t balance_version = -1;  // the coin balance's version; -1: the service sent none
  bool IsFailure() const { return coins == 0 && tokari == 0 && added_tokari == 0 && deducted_coins == 0; }
};
GD_RECORD(Tokari, coins, tokari, added_tokari, deducted_coins, balance_version)

struct ConversionReturnData {
  bool error = false;
  std::string message;
  Tokari data;
};
GD_RECORD(ConversionReturnData, error, message, data)

class ConversionNetworkFormData : public Orvane::Common::API::INetworkFormData {
 public:
  std::string game_id;
  std::string conversion_rate_id;
  Orvane::Common::API::Form toForm() const override {
    return {{"game_id", game_id}, {"conversion_rate_id", conversion_rate_id}};
  }
};

}  // namespace Orvane::Common::UI
