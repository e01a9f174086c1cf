#pragma once
// Form bodies (application/x-www-form-urlencoded) as the game and a browser
// send them: every byte but the unreserved ones percent-encoded.
#include <cctype>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

inline std::string UrlEncode(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

inline std::string FormEncode(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string out;
  for (const auto& [name, value] : fields) out += (out.empty() ? "" : "&") + UrlEncode(name) + "=" + UrlEncode(value);
  return out;
}

}  // namespace testing_support
