/*
 * Checks the one field of a reset-password form, its e-mail address, and wraps the verdict in a
 * result type as the login and registration validators do.
 */
#pragma once
#include "common/auth/AuthResetPasswordPasswordData.h"
#include "common/validation/EmailFieldValidator.h"
#include "common/validation/ResetPasswordInputValidationResult.h"

namespace Orvane::Common::Authentication {

class AuthenticationResetPasswordValidator {
 public:
  Orvane::Common::InputValidation::EmailFieldValidator emailValidator;

  ResetPasswordInputValidationResult Validate(const AuthResetPasswordPasswordData& data) const {
    return {emailValidator.Validate(data.email)};
  }
};

}  // namespace Orvane::Common::Authentication
