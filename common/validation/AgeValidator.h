#pragma once
#include <cstdint>

#include "common/validation/IFieldValidator.h"

namespace Orvane::Common::InputValidation {

// The game is made for children of MIN_AGE to MAX_AGE.
class AgeValidator : public IFieldValidator<std::int32_t, bool> {
 public:
  static constexpr std::int32_t MIN_AGE = 8;
  static constexpr std::int32_t MAX_AGE = 14;

  bool Validate(std::int32_t input) const override { return input >= MIN_AGE && input <= MAX_AGE; }
};

}  // namespace Orvane::Common::InputValidation
