/*
 * Judges typed registration data without touching the screen: the functions keep no state and
 * return what to show or the parsed value, leaving the display to the caller.
 */
#include "ui/account/RegistrationChecks.h"

#include <cctype>

#include "common/validation/AgeValidator.h"
#include "common/validation/InputText.h"
#include "common/validation/UsernameValidator.h"

namespace Orvane::Common::UI {

using Orvane::Common::Authentication::InputText;
using Orvane::Common::InputValidation::AgeValidator;
using Orvane::Common::InputValidation::UsernameValidator;

size_t RegistrationChecks::Length(std::string_view text) {
  size_t n = 0;
  for (unsigned char c : text) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped. "José" is 5 bytes, the last
    // one a continuation byte, so it counts as 4.
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

std::optional<RegistrationChecks::Message> RegistrationChecks::UsernameProblem(const std::string& username) {
  if (UsernameValidator().Validate(username)) return std::nullopt;
  const size_t n = Length(username);
  // Length is tested first, so a name both too short and wrongly spelled gets the length message.
  if (n < UsernameValidator::MIN_LENGTH || n > UsernameValidator::MAX_LENGTH) {
    return Message{"Enter valid Username", "Username length should be 3-12"};
  }
  return Message{"Invalid Username",
                 "Username must start with letter and should consist of letters (a-z) and numbers only."};
}

bool RegistrationChecks::IsWebmailPlusAddress(const std::string& email) {
  if (email.find('+') == std::string::npos) return false;
  std::string lower;
  // The cast matters: std::tolower is undefined for negative values, which a plain char can hold.
  for (char c : email) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* service : {"@gmail.", "@yahoo.", "@hotmail."}) {
    if (lower.find(service) != std::string::npos) return true;
  }
  return false;
}

std::optional<int> RegistrationChecks::Age(const std::string& text) {
  const std::string trimmed = InputText::Trim(text);
  if (trimmed.empty()) return std::nullopt;
  for (char c : trimmed) {
    // Signs are refused too, so "-9" never reaches ParseAge.
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  }
  const int age = InputText::ParseAge(trimmed);
  if (!AgeValidator().Validate(age)) return std::nullopt;
  return age;
}

}  // namespace Orvane::Common::UI
