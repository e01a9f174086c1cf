#pragma once
#include <string>

namespace Orvane::Common::Authentication {

// What the login screen read: one text tried as e-mail and as user name.
struct AuthLoginData {
  std::string email;
  std::string username;
  std::string password;
};

}  // namespace Orvane::Common::Authentication
