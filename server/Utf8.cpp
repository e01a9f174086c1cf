/*
 * Decodes UTF-8 strictly into code points: one malformed sequence makes the whole text nullopt,
 * with no partial result. Length relies on the same decoding, so it rejects the same input.
 */
#include "server/Utf8.h"

namespace server {

std::optional<std::u32string> Utf8::Decode(std::string_view text) {
  std::u32string out;
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t extra;
    char32_t cp;
    if (c < 0x80) {
      ++i;
      out.push_back(c);
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return std::nullopt;
    }
    if (i + extra >= text.size()) return std::nullopt;  // the sequence is cut off
    for (size_t k = 1; k <= extra; ++k) {
      unsigned char d = static_cast<unsigned char>(text[i + k]);
      if ((d & 0xC0) != 0x80) return std::nullopt;
      // Each following byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
      cp = (cp << 6) | (d & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms (C0 80 gives 0, below 0x80), surrogates and values past Unicode's
    // end.
    if (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    i += extra + 1;
    out.push_back(cp);
  }
  return out;
}

// Counts code points, not bytes: "é" as C3 A9 has length 1.
std::optional<size_t> Utf8::Length(std::string_view text) {
  auto decoded = Decode(text);
  if (!decoded) return std::nullopt;
  return decoded->size();
}

}  // namespace server
