/*
 * Holds the fields of a registration and turns them into the form that is posted.
 */
#pragma once
#include <cstdint>
#include <string>

#include "common/api/INetworkFormData.h"

namespace Orvane::Common::Authentication {

// A registration, sent on top of the anonymous account's sign-in.
struct AuthRegisterNetworkFormData : Orvane::Common::API::INetworkFormData {
  std::string email;
  std::string username;
  std::string name;
  std::string password;
  std::int32_t age = 0;
  std::string game_name;
  std::string referral_code;
  std::string onboarding_reward;

  // Every field is listed even when it is not filled in: an age of 0 goes out as "0" and a missing
  // referral code as an empty value.
  Orvane::Common::API::Form toForm() const override {
    return {{"email", email},
            {"username", username},
            {"name", name},
            {"password", password},
            {"age", std::to_string(age)},
            {"game_name", game_name},
            {"referral_code", referral_code},
            {"onboarding_reward", onboarding_reward}};
  }
};

}  // namespace Orvane::Common::Authentication
