#pragma once
#include <optional>
#include <string>

#include "server/ServerConfig.h"

namespace server {

// The content sheet the online game loads (tab-separated text), read once at
// start: the live one and the one for testing, the same file unless the
// configuration names another.
class ContentService {
 public:
  static constexpr size_t kMaxSheetBytes = 16 << 20;

  // Throws ConfigError when a file the configuration names cannot be read or
  // is not UTF-8 text; a missing built-in file only leaves its sheet out
  // (with a warning on standard error).
  explicit ContentService(const ServerConfig& config);
  ContentService() = default;

  const std::optional<std::string>& LiveSheet() const { return live_; }
  const std::optional<std::string>& TestSheet() const { return test_; }

 private:
  std::optional<std::string> live_;
  std::optional<std::string> test_;
};

}  // namespace server
