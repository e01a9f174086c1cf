#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Orvane::Common::UI {

// The checks the sign-up and create-account screens make before anything is
// sent, as plain functions both screens share.
class RegistrationChecks {
 public:
  struct Message {
    std::string title;
    std::string text;
  };
  static constexpr const char* kAgeTitle = "Enter valid Age";
  static constexpr const char* kAgeText = "Glyph Dash is designed for children between the ages of 8-14!";

  // Characters (code points), as the player counts them.
  static size_t Length(std::string_view text);
  // The popup for a user name that is not valid, or nullopt when it is.
  static std::optional<Message> UsernameProblem(const std::string& username);
  // An address with "+" at one of the big webmail services, which would not
  // reach the parent the way it was typed.
  static bool IsWebmailPlusAddress(const std::string& email);
  // The age typed, or nullopt when it is not a whole number from 8 to 14.
  static std::optional<int> Age(const std::string& text);
};

}  // namespace Orvane::Common::UI
