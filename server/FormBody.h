#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

// The fields of an application/x-www-form-urlencoded body (or of a query
// string). Parsing is strict: a malformed escape, a field given twice, text
// that is not UTF-8, or a NUL byte refuses the whole body, because guessing
// which of two passwords was meant is worse than asking again.
class FormBody {
 public:
  static std::optional<FormBody> Parse(std::string_view text);

  // nullptr when the field is absent.
  const std::string* Find(std::string_view name) const;

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

}  // namespace server
