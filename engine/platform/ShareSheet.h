#pragma once
#include <memory>
#include <string>

namespace engine::platform {

// The system share sheet: the profile shares the player's referral code
// through it.
class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  // Offers text to the player's other apps; title heads the sheet.
  virtual void Share(const std::string& title, const std::string& text) = 0;

  static ShareSheet& Get();
  static void Set(std::unique_ptr<ShareSheet> implementation);
};

}  // namespace engine::platform
