#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace server {

// Why a field was refused: a short code for programs (the envelope's "data")
// and a sentence a child can act on (the envelope's "message").
struct FieldProblem {
  std::string code;
  std::string message;
};

// The game checks what the player typed before it sends anything; the server
// checks the same rules again, because a request need not come from the game.
// Texts must already be valid UTF-8 (the form parser sees to that).
class InputRules {
 public:
  static constexpr size_t kMinUsername = 3, kMaxUsername = 12;
  static constexpr size_t kMinPassword = 6, kMaxPassword = 128;
  static constexpr size_t kMinName = 3, kMaxName = 64;
  static constexpr size_t kMaxEmail = 254;
  static constexpr int kMinAge = 8, kMaxAge = 14;

  // The whole text must be one address (the game accepts an address with words
  // around it; an account's address has to be one that mail can reach).
  static std::optional<FieldProblem> CheckEmail(std::string_view email);
  // A letter followed by 2 to 11 letters or digits.
  static std::optional<FieldProblem> CheckUsername(std::string_view username);
  static std::optional<FieldProblem> CheckPassword(std::string_view password);
  static std::optional<FieldProblem> CheckName(std::string_view name);
  // Decimal digits with an optional sign, within 8 to 14; sets *age.
  static std::optional<FieldProblem> CheckAge(std::string_view text, int* age);

  // The form under which user names and addresses are compared: they are
  // unique without regard to case (both are ASCII by the rules above).
  static std::string Key(std::string_view text);
};

}  // namespace server
