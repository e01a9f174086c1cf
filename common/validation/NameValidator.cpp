/*
 * Measures the name with the engine's text length; exactly 3 is enough.
 */
#include "common/validation/NameValidator.h"

#include "engine/core/Text.h"

namespace Orvane::Common::InputValidation {

bool NameValidator::Validate(const std::string& input) const { return engine::text::Length(input) >= MIN_LENGTH; }

}  // namespace Orvane::Common::InputValidation
