#pragma once

namespace Orvane::Common::Authentication {

struct LoginInputValidationResult {
  bool isEmailValid = false;
  bool isUsernameValid = false;
  bool isPasswordValid = false;

  // A valid password with a valid e-mail address or user name.
  bool IsValid() const { return isPasswordValid && (isEmailValid || isUsernameValid); }
};

}  // namespace Orvane::Common::Authentication
