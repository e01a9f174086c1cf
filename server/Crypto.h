#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace server {

// The few primitives the server needs, over OpenSSL. Byte strings travel as
// std::string; nothing here ever logs its input.
class Crypto {
 public:
  // n bytes from the operating system's secure random source; throws
  // std::runtime_error when it cannot deliver (the server must not go on with
  // guessable tokens).
  static std::string RandomBytes(size_t n);
  static std::string Sha256(std::string_view data);                            // 32 raw bytes
  static std::string HmacSha256(std::string_view key, std::string_view data);  // 32 raw bytes
  static std::string Hex(std::string_view bytes);                              // lower case
  // URL-safe Base64 without padding, as in signed tokens.
  static std::string Base64UrlEncode(std::string_view bytes);
  // Strict: only the URL-safe alphabet, no padding, no stray bits.
  static std::optional<std::string> Base64UrlDecode(std::string_view text);
  // Compares in time that depends on the lengths only.
  static bool ConstantTimeEquals(std::string_view a, std::string_view b);
};

}  // namespace server
