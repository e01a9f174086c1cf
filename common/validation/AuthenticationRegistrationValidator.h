/*
 * Checks a registration form by giving each of its five fields to its own validator. No check
 * depends on another or is skipped after a failure, so one pass reports everything the player has
 * to correct.
 */
#pragma once
#include "common/auth/AuthRegisterNetworkFormData.h"
#include "common/validation/AgeValidator.h"
#include "common/validation/EmailFieldValidator.h"
#include "common/validation/NameValidator.h"
#include "common/validation/PasswordFieldValidator.h"
#include "common/validation/RegistrationInputValidationResult.h"
#include "common/validation/UsernameValidator.h"

namespace Orvane::Common::Authentication {

class AuthenticationRegistrationValidator {
 public:
  Orvane::Common::InputValidation::EmailFieldValidator emailValidator;
  Orvane::Common::InputValidation::PasswordFieldValidator passwordValidator;
  Orvane::Common::InputValidation::UsernameValidator usernameValidator;
  Orvane::Common::InputValidation::NameValidator nameValidator;
  Orvane::Common::InputValidation::AgeValidator ageValidator;

  RegistrationInputValidationResult Validate(const AuthRegisterNetworkFormData& data) const {
    // Filled by position, with the password before the user name, unlike the login result. Keep
    // this in step with the field order of RegistrationInputValidationResult.
    return {emailValidator.Validate(data.email), passwordValidator.Validate(data.password),
            usernameValidator.Validate(data.username), nameValidator.Validate(data.name),
            ageValidator.Validate(data.age)};
  }
};

}  // namespace Orvane::Common::Authentication
