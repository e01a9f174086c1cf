#pragma once
#include <string>
#include <vector>

#include "engine/platform/UrlOpener.h"

namespace engine::platform {

// For tests and scripted runs: keeps every address that got past the check,
// in order, and opens none (a script must not start the browser).
class RecordingUrlOpener : public UrlOpener {
 public:
  std::vector<std::string> opened;

 protected:
  void Open(const std::string& url) override { opened.push_back(url); }
};

}  // namespace engine::platform
