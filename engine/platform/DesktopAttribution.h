#pragma once
#include "engine/platform/Attribution.h"

namespace engine::platform {

// No attribution vendor on the desktop: each event is a debug log line with
// its name and the names of its values (the values are left out; they may
// be about the player).
class DesktopAttribution : public Attribution {
 public:
  void TrackEvent(const std::string& name, const Values& values) override;
};

}  // namespace engine::platform
