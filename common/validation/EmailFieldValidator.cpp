#include "common/validation/EmailFieldValidator.h"

namespace Orvane::Common::InputValidation {

namespace {

bool IsAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// A character of the address's local part, apart from the dot.
bool IsLocalChar(char c) {
  static constexpr std::string_view kSigns = "!#$%&'*+/=?^_`{|}~-";
  return IsAlnum(c) || kSigns.find(c) != std::string_view::npos;
}

bool IsLabelChar(char c) { return IsAlnum(c) || c == '-'; }

// The domain part of the pattern matches a prefix of `rest` exactly when
// `rest` starts with a label (a run of letters, digits and hyphens with a
// letter or digit at both ends) followed by a dot and a letter or digit.
bool StartsWithDomain(std::string_view rest) {
  size_t end = 0;
  while (end < rest.size() && IsLabelChar(rest[end])) ++end;
  if (end == 0 || !IsAlnum(rest.front()) || !IsAlnum(rest[end - 1])) return false;
  return end + 1 < rest.size() && rest[end] == '.' && IsAlnum(rest[end + 1]);
}

}  // namespace

bool EmailFieldValidator::ContainsAddress(std::string_view text) {
  // The local part of some match can always shrink to the one character
  // before the "@", so an "@" with a local character before it and a domain
  // after it is a match.
  for (size_t at = text.find('@'); at != std::string_view::npos; at = text.find('@', at + 1)) {
    if (at > 0 && IsLocalChar(text[at - 1]) && StartsWithDomain(text.substr(at + 1))) return true;
  }
  return false;
}

bool EmailFieldValidator::Validate(const std::string& input) const { return ContainsAddress(input); }

}  // namespace Orvane::Common::InputValidation
