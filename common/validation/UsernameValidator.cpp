#include "common/validation/UsernameValidator.h"

namespace Orvane::Common::InputValidation {

namespace {
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

bool UsernameValidator::Validate(const std::string& input) const {
  // USERNAME_REGEX spelled out: ASCII only, so bytes are characters.
  if (input.size() < MIN_LENGTH || input.size() > MAX_LENGTH || !IsLetter(input.front())) return false;
  for (char c : input) {
    if (!IsLetter(c) && !IsDigit(c)) return false;
  }
  return true;
}

}  // namespace Orvane::Common::InputValidation
