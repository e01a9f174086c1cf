/*
 * Carries a user name and a password together, both empty by default.
 */
#pragma once
#include <string>

namespace Orvane::Common::Authentication {

struct AuthUsernamePasswordData {
  std::string username;
  std::string password;
};

}  // namespace Orvane::Common::Authentication
