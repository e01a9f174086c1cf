#pragma once
#include <string>

#include "common/validation/IFieldValidator.h"

namespace Orvane::Common::InputValidation {

// A letter followed by 2 to 11 letters or digits (ASCII, any case).
class UsernameValidator : public IFieldValidator<const std::string&, bool> {
 public:
  static constexpr const char* USERNAME_REGEX = "^[A-Za-z][A-Za-z0-9]{2,11}$";
  static constexpr size_t MIN_LENGTH = 3;
  static constexpr size_t MAX_LENGTH = 12;

  // The whole text matches USERNAME_REGEX.
  bool Validate(const std::string& input) const override;
};

}  // namespace Orvane::Common::InputValidation
