/*
 * Carries an e-mail address and a password together, both empty by default.
 */
#pragma once
#include <string>

namespace Orvane::Common::Authentication {

struct AuthEmailPasswordData {
  std::string email;
  std::string password;
};

}  // namespace Orvane::Common::Authentication
