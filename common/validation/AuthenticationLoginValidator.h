/*
 * Checks a login form field by field and returns all three verdicts, leaving it to the result's
 * IsValid to combine them.
 */
#pragma once
#include "common/auth/AuthLoginData.h"
#include "common/validation/EmailFieldValidator.h"
#include "common/validation/LoginInputValidationResult.h"
#include "common/validation/PasswordFieldValidator.h"
#include "common/validation/UsernameValidator.h"

namespace Orvane::Common::Authentication {

class AuthenticationLoginValidator {
 public:
  Orvane::Common::InputValidation::EmailFieldValidator emailValidator;
  Orvane::Common::InputValidation::PasswordFieldValidator passwordValidator;
  Orvane::Common::InputValidation::UsernameValidator usernameValidator;

  LoginInputValidationResult Validate(const AuthLoginData& data) const {
    // Filled by position: e-mail, user name, password, as LoginInputValidationResult declares
    // them. Swapped values would still compile.
    return {emailValidator.Validate(data.email), usernameValidator.Validate(data.username),
            passwordValidator.Validate(data.password)};
  }
};

}  // namespace Orvane::Common::Authentication
