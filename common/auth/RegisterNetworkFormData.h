/*
 * Turns a user name, password, age and game name into form pairs, copying the texts as they stand
 * and writing the age as decimal text, so 0 becomes "0".
 */
#pragma once
#include <cstdint>
#include <string>

#include "common/api/INetworkFormData.h"

namespace Orvane::Common::Authentication {

// An older registration form; nothing sends it.
struct RegisterNetworkFormData : Orvane::Common::API::INetworkFormData {
  std::string username;
  std::string password;
  std::int32_t age = 0;
  std::string game_name;

  Orvane::Common::API::Form toForm() const override {
    return {{"username", username}, {"password", password}, {"age", std::to_string(age)}, {"game_name", game_name}};
  }
};

}  // namespace Orvane::Common::Authentication
