/*
 * Logs each event as one debug line with its keys in map order, so keys b and a give {a, b}.
 */
#include "engine/platform/DesktopAttribution.h"

#include "engine/core/Log.h"

namespace engine::platform {

void DesktopAttribution::TrackEvent(const std::string& name, const Values& values) {
  std::string line = "Attribution event " + name + " {";
  bool first = true;
  for (const auto& [key, value] : values) {
    if (!first) line += ", ";
    line += key;
    first = false;
  }
  Log::Write(LogLevel::Debug, line + "}");
}

}  // namespace engine::platform
