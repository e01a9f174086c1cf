/*
 * Carries a single e-mail address, which is empty until set.
 */
#pragma once
#include <string>

namespace Orvane::Common::Authentication {

struct AuthResetPasswordPasswordData {
  std::string email;
};

}  // namespace Orvane::Common::Authentication
