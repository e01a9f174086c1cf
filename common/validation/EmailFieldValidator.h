#pragma once
#include <string>
#include <string_view>

#include "common/validation/IFieldValidator.h"

namespace Orvane::Common::InputValidation {

// True when an e-mail address occurs somewhere in the text (words around it
// do not matter), matched without regard to case.
class EmailFieldValidator : public IFieldValidator<const std::string&, bool> {
 public:
  // The address pattern, unanchored.
  static constexpr const char* EMAIL_REGEX =
      "[a-z0-9!#$%&'*+/=?^_`{|}~-]+(?:\\.[a-z0-9!#$%&'*+/=?^_`{|}~-]+)*@"
      "(?:[a-z0-9](?:[a-z0-9-]*[a-z0-9])?\\.)+[a-z0-9](?:[a-z0-9-]*[a-z0-9])?";

  bool Validate(const std::string& input) const override;

  // Whether EMAIL_REGEX occurs in the text, found in one pass. A backtracking
  // regular-expression engine recurses once per character, so a long pasted
  // text could overflow the stack; this finds exactly what the pattern finds.
  static bool ContainsAddress(std::string_view text);
};

}  // namespace Orvane::Common::InputValidation
