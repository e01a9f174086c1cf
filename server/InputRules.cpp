#include "server/InputRules.h"

#include <charconv>

#include "server/Utf8.h"

namespace server {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiAlnum(char c) { return IsAsciiLetter(c) || (c >= '0' && c <= '9'); }

// One dot-free piece of an address's local part.
bool IsLocalAtom(std::string_view atom) {
  static constexpr std::string_view kSigns = "!#$%&'*+/=?^_`{|}~-";
  if (atom.empty()) return false;
  for (char c : atom) {
    if (!IsAsciiAlnum(c) && kSigns.find(c) == std::string_view::npos) return false;
  }
  return true;
}

// A letter or digit at both ends, letters, digits and hyphens between.
bool IsDomainLabel(std::string_view label) {
  if (label.empty() || !IsAsciiAlnum(label.front()) || !IsAsciiAlnum(label.back())) return false;
  for (char c : label) {
    if (!IsAsciiAlnum(c) && c != '-') return false;
  }
  return true;
}

// Calls `part` for each piece of `text` between `separator`s; true when every
// call was.
template <typename Check>
bool EveryPart(std::string_view text, char separator, Check part) {
  size_t start = 0;
  while (true) {
    size_t end = text.find(separator, start);
    if (!part(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start))) return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

// The whole text matches the game's address pattern (atoms of letters, digits
// and signs joined by dots, "@", then at least two domain labels joined by
// dots), without regard to case. Written out by hand: a regular-expression
// engine that recurses per character is not something to feed client text.
bool IsWholeAddress(std::string_view text) {
  size_t at = text.find('@');
  if (at == std::string_view::npos) return false;
  std::string_view local = text.substr(0, at);
  std::string_view domain = text.substr(at + 1);
  if (domain.find('.') == std::string_view::npos) return false;
  return EveryPart(local, '.', IsLocalAtom) && EveryPart(domain, '.', IsDomainLabel);
}

size_t Length(std::string_view text) { return Utf8::Length(text).value_or(text.size()); }

}  // namespace

std::optional<FieldProblem> InputRules::CheckEmail(std::string_view email) {
  if (email.size() > kMaxEmail || !IsWholeAddress(email)) {
    return FieldProblem{"invalid_email", "Please type your e-mail address, like name@example.com."};
  }
  return std::nullopt;
}

std::optional<FieldProblem> InputRules::CheckUsername(std::string_view username) {
  bool valid = username.size() >= kMinUsername && username.size() <= kMaxUsername && IsAsciiLetter(username[0]);
  for (char c : username) valid = valid && IsAsciiAlnum(c);
  if (!valid) {
    return FieldProblem{"invalid_username",
                        "Your user name needs 3 to 12 letters or numbers, and it must start with a letter."};
  }
  return std::nullopt;
}

std::optional<FieldProblem> InputRules::CheckPassword(std::string_view password) {
  size_t n = Length(password);
  if (n < kMinPassword) return FieldProblem{"invalid_password", "Your password needs at least 6 characters."};
  if (n > kMaxPassword) {
    return FieldProblem{"invalid_password", "Your password is too long. Please use at most 128 characters."};
  }
  return std::nullopt;
}

std::optional<FieldProblem> InputRules::CheckName(std::string_view name) {
  size_t n = Length(name);
  if (n < kMinName) return FieldProblem{"invalid_name", "Your name needs at least 3 letters."};
  if (n > kMaxName) return FieldProblem{"invalid_name", "Your name is too long. Please use at most 64 letters."};
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) {
      return FieldProblem{"invalid_name", "Your name has a character we cannot use. Please type it again."};
    }
  }
  return std::nullopt;
}

std::optional<FieldProblem> InputRules::CheckAge(std::string_view text, int* age) {
  int value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (!text.empty() && *first == '+') ++first;  // from_chars takes '-' but not '+'
  auto [ptr, ec] = std::from_chars(first, last, value);
  if (text.empty() || ec != std::errc() || ptr != last) {
    return FieldProblem{"invalid_age", "Please type your age as a number."};
  }
  if (value < kMinAge || value > kMaxAge) {
    return FieldProblem{"invalid_age", "Glyph Dash is made for children aged 8 to 14."};
  }
  *age = value;
  return std::nullopt;
}

std::string InputRules::Key(std::string_view text) {
  std::string key(text);
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

}  // namespace server
