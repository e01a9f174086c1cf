/*
 * Cleans up and converts what the player typed, before the validators see it.
 */
#include "common/validation/InputText.h"

#include <charconv>

#include "engine/core/Text.h"
#include "engine/ui/InputField.h"

namespace Orvane::Common::Authentication {

namespace {

bool IsSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

std::string InputText::Trim(std::string_view text) {
  // Works on whole code points, because a no-break space takes two bytes in UTF-8 and could not be
  // matched byte by byte.
  std::u32string chars = engine::text::ToUtf32(text);
  size_t first = 0;
  size_t last = chars.size();
  while (first < last && IsSpace(chars[first])) ++first;
  while (last > first && IsSpace(chars[last - 1])) --last;
  if (first == 0 && last == chars.size()) return std::string(text);
  return engine::text::FromUtf32(std::u32string_view(chars).substr(first, last - first));
}

std::string InputText::Read(const engine::InputField* field) { return field ? Trim(field->text()) : std::string(); }

std::int32_t InputText::ParseAge(std::string_view text) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // from_chars accepts a minus sign but no plus.
  if (first != last && *first == '+') ++first;
  std::int32_t age = 0;
  auto [end, ec] = std::from_chars(first, last, age);
  // end != last refuses trailing text such as "12a". The 0 lies below AgeValidator's minimum of 8,
  // so registration rejects it.
  if (text.empty() || ec != std::errc() || end != last) return 0;
  return age;
}

}  // namespace Orvane::Common::Authentication
