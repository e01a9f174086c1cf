/*
 * Handles UTF-8 text by code point instead of by byte. Next is the one decoder: the counting,
 * slicing, conversion and case functions step through a string with it and use the index it
 * advances to find the byte bounds of a character. Encode is its counterpart for writing. Case
 * mapping works on single code points from fixed ranges, and characters outside them pass through
 * unchanged.
 */
#include "engine/core/Text.h"

namespace engine::text {

namespace {
// Decodes one code point at s[i], advancing i. Invalid bytes decode as
// themselves (one byte each) so that nothing is lost.
char32_t Next(std::string_view s, size_t& i, bool* valid = nullptr) {
  // Needs i < s.size(). The valid flag is only ever cleared, so the caller sets it to true first.
  auto b = static_cast<unsigned char>(s[i]);
  // The lead byte's high bits give the number of continuation bytes; -1 marks a byte that can't
  // start a sequence.
  int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
  if (extra == 0) {
    ++i;
    return b;
  }
  // Also catches a sequence cut off by the end of the string, before any byte past it is read.
  if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
    if (valid) *valid = false;
    ++i;
    return b;
  }
  // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 continuation bytes. E2 82
  // AC starts as 2, becomes 0x82 and ends as 0x20AC.
  char32_t c = b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    auto n = static_cast<unsigned char>(s[i + k]);
    if ((n & 0xC0) != 0x80) {
      if (valid) *valid = false;
      // Skips the lead byte alone, so the byte that broke the sequence is decoded afresh.
      ++i;
      return b;
    }
    c = (c << 6) | (n & 0x3F);
  }
  i += extra + 1;
  return c;
}
}  // namespace

// Picks the shortest form by value: 0xE9 gives C3 (0xC0 | 3) and A9 (0x80 | 0x29).
std::string Encode(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// The pieces are exact slices, invalid bytes included, so joining them gives the input back.
std::vector<std::string> CodePoints(std::string_view s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    size_t start = i;
    Next(s, i);
    out.emplace_back(s.substr(start, i - start));
  }
  return out;
}

size_t Length(std::string_view s) {
  size_t n = 0, i = 0;
  while (i < s.size()) {
    Next(s, i);
    ++n;
  }
  return n;
}

// Both positions count code points and are clamped to the text: a start past the end gives an
// empty string, and a count too large gives the rest.
std::string Substring(std::string_view s, size_t start, size_t count) {
  size_t i = 0, index = 0;
  while (i < s.size() && index < start) {
    Next(s, i);
    ++index;
  }
  size_t from = i, taken = 0;
  while (i < s.size() && taken < count) {
    Next(s, i);
    ++taken;
  }
  return std::string(s.substr(from, i - from));
}

std::string At(std::string_view s, size_t index) { return Substring(s, index, 1); }

std::string Last(std::string_view s) {
  auto cps = CodePoints(s);
  return cps.empty() ? std::string() : cps.back();
}

std::string DropLast(std::string_view s) {
  auto cps = CodePoints(s);
  if (cps.empty()) return {};
  // Subtracts the last piece's size in bytes, which may be up to four.
  return std::string(s.substr(0, s.size() - cps.back().size()));
}

std::u32string ToUtf32(std::string_view s) {
  std::u32string out;
  size_t i = 0;
  while (i < s.size()) out += Next(s, i);
  return out;
}

std::string FromUtf32(std::u32string_view s) {
  std::string out;
  for (char32_t c : s) out += Encode(c);
  return out;
}

bool IsValidUtf8(std::string_view s) {
  bool valid = true;
  size_t i = 0;
  while (i < s.size()) Next(s, i, &valid);
  return valid;
}

namespace {
char32_t LowerOf(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  // 0xD7 is the multiplication sign, which has no case; UpperOf leaves out the division sign 0xF7
  // likewise.
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
  if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x138 && c != 0x149 && c != 0x17F) {
    // Latin Extended-A pairs: even upper / odd lower, except the 0x139-0x148 and 0x179-0x17E runs.
    bool oddRun = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    // 0x100 becomes 0x101, while in the odd runs 0x139 becomes 0x13A.
    if (oddRun ? (c % 2 == 1) : (c % 2 == 0)) return c + 1;
    return c;
  }
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  // This Cyrillic block lies 80 below its lower case, unlike the 32 of the main letters: 0x401
  // becomes 0x451.
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}
char32_t UpperOf(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  // Stops at 0xFE because the capital of 0xFF is not 32 below it.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  if (c >= 0x100 && c <= 0x17F && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
    bool oddRun = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (oddRun ? (c % 2 == 0) : (c % 2 == 1)) return c - 1;
    return c;
  }
  // 0x3C2 is left out since 32 less is 0x3A2, an unassigned code point.
  if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) return c - 32;
  if (c >= 0x430 && c <= 0x44F) return c - 32;
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  return c;
}
}  // namespace

std::string ToLower(std::string_view s) {
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    size_t start = i;
    bool valid = true;
    char32_t c = Next(s, i, &valid);
    // Copies the raw byte; encoding it would turn a stray 0xE9 into two bytes.
    if (!valid) out.append(s.substr(start, i - start));
    else out += Encode(LowerOf(c));
  }
  return out;
}

std::string ToUpper(std::string_view s) {
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    size_t start = i;
    bool valid = true;
    char32_t c = Next(s, i, &valid);
    // Invalid input is kept byte for byte, as in ToLower.
    if (!valid) out.append(s.substr(start, i - start));
    else out += Encode(UpperOf(c));
  }
  return out;
}

}  // namespace engine::text
