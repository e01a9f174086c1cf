#pragma once
// Text is UTF-8 in std::string; every "character" of the game counts Unicode
// code points, never bytes.
#include <string>
#include <string_view>
#include <vector>

namespace engine::text {

// Number of code points (an invalid byte counts as one).
size_t Length(std::string_view s);
// Code points [start, start + count) as UTF-8; clamps to the text's end.
std::string Substring(std::string_view s, size_t start, size_t count = std::string::npos);
// The code point at index as UTF-8, or empty when out of range.
std::string At(std::string_view s, size_t index);
// The last code point, or empty.
std::string Last(std::string_view s);
// Removes the last code point.
std::string DropLast(std::string_view s);
std::vector<std::string> CodePoints(std::string_view s);
std::u32string ToUtf32(std::string_view s);
std::string FromUtf32(std::u32string_view s);
std::string Encode(char32_t c);
bool IsValidUtf8(std::string_view s);
// Lower case for ASCII and the Latin-1, Latin Extended-A, Greek and Cyrillic
// letters the content sheets use.
std::string ToLower(std::string_view s);
std::string ToUpper(std::string_view s);

}  // namespace engine::text
