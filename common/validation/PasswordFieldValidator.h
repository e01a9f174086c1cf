/*
 * A yes-or-no length check for passwords, with its minimum kept as a public constant that other
 * code can read.
 */
#pragma once
#include <string>

#include "common/validation/IFieldValidator.h"

namespace Orvane::Common::InputValidation {

// At least MIN_LENGTH characters.
class PasswordFieldValidator : public IFieldValidator<const std::string&, bool> {
 public:
  static constexpr size_t MIN_LENGTH = 6;

  bool Validate(const std::string& input) const override;
};

}  // namespace Orvane::Common::InputValidation
