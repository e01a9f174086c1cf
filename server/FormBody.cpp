/*
 * Splits form text on '&' and '=', decodes each half and keeps the fields in the order they came;
 * Find then scans them, both for callers and for the duplicate check during parsing.
 */
#include "server/FormBody.h"

#include "server/Utf8.h"

namespace server {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> Decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%') {
      if (i + 2 >= text.size()) return std::nullopt;  // "%" or "%4" at the end
      int hi = HexValue(text[i + 1]);
      int lo = HexValue(text[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  // Checked after decoding, so "%00" is caught as well as a raw NUL, and so are escapes that form
  // bad UTF-8.
  if (out.find('\0') != std::string::npos || !Utf8::Length(out)) return std::nullopt;
  return out;
}

}  // namespace

std::optional<FormBody> FormBody::Parse(std::string_view text) {
  FormBody form;
  size_t start = 0;
  // With "<=" an empty text still gets one pass and yields a form without fields.
  while (start <= text.size()) {
    size_t end = text.find('&', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view pair = text.substr(start, end - start);
    if (!pair.empty()) {
      size_t eq = pair.find('=');
      auto name = Decode(pair.substr(0, eq));
      // "a" and "a=" both give an empty value, and "a=b=c" gives "b=c".
      auto value = eq == std::string_view::npos ? std::optional<std::string>("") : Decode(pair.substr(eq + 1));
      // Names are compared decoded, so "a=1&%61=2" counts as a duplicate.
      if (!name || !value || name->empty() || form.Find(*name)) return std::nullopt;
      form.fields_.emplace_back(std::move(*name), std::move(*value));
    }
    start = end + 1;
  }
  return form;
}

const std::string* FormBody::Find(std::string_view name) const {
  for (const auto& [n, v] : fields_) {
    if (n == name) return &v;
  }
  return nullptr;
}

}  // namespace server
