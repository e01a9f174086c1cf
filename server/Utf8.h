#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace server {

class Utf8 {
 public:
  // The number of code points, or nullopt when the text is not well-formed
  // UTF-8 (overlong forms, surrogates and values past U+10FFFF included).
  static std::optional<size_t> Length(std::string_view text);
  // The code points, or nullopt for text that is not well-formed.
  static std::optional<std::u32string> Decode(std::string_view text);
};

}  // namespace server
