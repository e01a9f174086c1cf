#pragma once

namespace Orvane::Common::Authentication {

// The reset form's one verdict, false until a check sets it.
struct ResetPasswordInputValidationResult {
  bool isEmailValid = false;

  bool IsValid() const { return isEmailValid; }
};

}  // namespace Orvane::Common::Authentication
