#pragma once
#include <string>

#include "common/api/INetworkFormData.h"

namespace Orvane::Common::Authentication {

// A login by e-mail or by user name; the other one is sent empty.
struct LoginNetworkFormData : Orvane::Common::API::INetworkFormData {
  std::string email;
  std::string username;
  std::string password;
  std::string game_name;

  Orvane::Common::API::Form toForm() const override {
    return {{"email", email}, {"username", username}, {"password", password}, {"game_name", game_name}};
  }
};

}  // namespace Orvane::Common::Authentication
