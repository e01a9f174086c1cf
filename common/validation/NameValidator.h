/*
 * A minimum-length check for names, used by AuthenticationRegistrationValidator; it sets no upper
 * limit and does not trim.
 */
#pragma once
#include <string>

#include "common/validation/IFieldValidator.h"

namespace Orvane::Common::InputValidation {

// At least MIN_LENGTH characters.
class NameValidator : public IFieldValidator<const std::string&, bool> {
 public:
  static constexpr size_t MIN_LENGTH = 3;

  bool Validate(const std::string& input) const override;
};

}  // namespace Orvane::Common::InputValidation
