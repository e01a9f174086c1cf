#pragma once
#include <nlohmann/json.hpp>

#include "server/AccountService.h"
#include "server/Reply.h"
#include "server/ServerConfig.h"
#include "server/Store.h"

namespace server {

// A friend's referral code, entered on the profile screen. The game posts
// JSON {"token": access token, "referralCode": code}; the player is the
// token's. Success: {"tokariEarned": n}; a refusal: {"error": "..."} with a
// 4xx status. An account is referred once, whether its code came with the
// registration or from here, and never by its own code.
class ReferralService {
 public:
  static constexpr const char* kPath = "//v2/validate-referral-code";

  ReferralService(AccountService& accounts, Store& store, const ServerConfig& config);
  Reply Validate(const nlohmann::json& body);

 private:
  AccountService& accounts_;
  Store& store_;
  const ServerConfig& config_;
};

}  // namespace server
