#pragma once
#include <string>

#include "engine/platform/UrlOpener.h"

namespace engine::platform {

// Hands a checked address to the desktop's opener (xdg-open), started as its
// own process with the address as a single argument; no shell sees it.
class DesktopUrlOpener : public UrlOpener {
 public:
  explicit DesktopUrlOpener(std::string program = "xdg-open");

 protected:
  void Open(const std::string& url) override;

 private:
  std::string program_;
};

}  // namespace engine::platform
