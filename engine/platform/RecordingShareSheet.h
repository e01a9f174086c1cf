#pragma once
#include <string>
#include <vector>

#include "engine/platform/ShareSheet.h"

namespace engine::platform {

// For tests: keeps what was shared, in order.
class RecordingShareSheet : public ShareSheet {
 public:
  struct Shared {
    std::string title;
    std::string text;
    bool operator==(const Shared&) const = default;
  };

  void Share(const std::string& title, const std::string& text) override { shared.push_back({title, text}); }

  std::vector<Shared> shared;
};

}  // namespace engine::platform
