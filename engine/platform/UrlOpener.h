#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::platform {

// Opens an address in the system: the browser for web pages and store pages,
// the mail client for mailto. Addresses come from settings and from the
// backend, so OpenURL lets through only http, https and mailto; anything
// else (file:, javascript:, intent:, custom app schemes) is refused and
// logged, and never reaches the implementation.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;

  // True when the address was handed to the implementation.
  static bool OpenURL(std::string_view url);
  // The check OpenURL makes. On refusal, reason (if given) is a line fit for
  // the log: it names the scheme, never the rest of the address.
  static bool IsAllowed(std::string_view url, std::string* reason = nullptr);
  // The last HANDED_KEPT addresses handed to the implementation, newest last
  // (what a script or a test reads to see what the player was sent to).
  static std::vector<std::string> Handed();
  static void ForgetHanded();
  static constexpr size_t HANDED_KEPT = 20;

  static UrlOpener& Get();
  static void Set(std::unique_ptr<UrlOpener> implementation);

 protected:
  // Called only with an address that passed IsAllowed.
  virtual void Open(const std::string& url) = 0;
};

}  // namespace engine::platform
