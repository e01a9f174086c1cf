#pragma once
#include <cctype>
#include <string>
#include <string_view>

namespace server {

// A registered player's referral code: "GD" and the first digits of the
// account's random id in capitals. Codes are compared in capitals, without
// the white space a child may type around them.
struct ReferralCode {
  static constexpr size_t kShortDigits = 8;
  static constexpr size_t kMaxLength = 40;

  static std::string For(std::string_view accountId, size_t digits = kShortDigits) {
    std::string code = "GD";
    for (size_t i = 0; i < accountId.size() && i < digits; ++i) {
      code += static_cast<char>(std::toupper(static_cast<unsigned char>(accountId[i])));
    }
    return code;
  }

  static std::string Key(std::string_view typed) {
    while (!typed.empty() && std::isspace(static_cast<unsigned char>(typed.front()))) typed.remove_prefix(1);
    while (!typed.empty() && std::isspace(static_cast<unsigned char>(typed.back()))) typed.remove_suffix(1);
    std::string key;
    for (char c : typed) key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
  }
};

}  // namespace server
