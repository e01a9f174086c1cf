/*
 * Stores a copy of each tracked event in a public list that tests can read directly.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/platform/Attribution.h"

namespace engine::platform {

// For tests: keeps every event, in order.
class RecordingAttribution : public Attribution {
 public:
  struct Tracked {
    std::string name;
    Values values;
    // Lets a test compare the whole events list with an expected one.
    bool operator==(const Tracked&) const = default;
  };

  void TrackEvent(const std::string& name, const Values& values) override { events.push_back({name, values}); }

  std::vector<Tracked> events;
};

}  // namespace engine::platform
