/*
 * Collects one verdict per registration field; each starts false, so a field that no check has
 * passed fails the whole.
 */
#pragma once

namespace Orvane::Common::Authentication {

struct RegistrationInputValidationResult {
  bool isEmailValid = false;
  bool isPasswordValid = false;
  bool isUsernameValid = false;
  bool isNameValid = false;
  bool isAgeValid = false;

  bool IsValid() const { return isEmailValid && isPasswordValid && isUsernameValid && isNameValid && isAgeValid; }
};

}  // namespace Orvane::Common::Authentication
