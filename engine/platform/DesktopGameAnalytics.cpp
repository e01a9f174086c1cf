/*
 * Builds one line of text per analytics call and sends it through Debug, which adds a shared
 * prefix and the debug level. Nothing is kept between calls, so no event depends on Initialize
 * having run.
 */
#include "engine/platform/DesktopGameAnalytics.h"

#include <sstream>

#include "engine/core/Log.h"

namespace engine::platform {

namespace {
void Debug(const std::string& line) { Log::Write(LogLevel::Debug, "Game analytics: " + line); }
}  // namespace

void DesktopGameAnalytics::Initialize(const std::string& gameKey, const std::string& secretKey) {
  // Whether the keys are set is worth knowing; the keys themselves are not
  // for the log.
  Debug(std::string("initialised (game key ") + (gameKey.empty() ? "missing" : "set") + ", secret key " +
        (secretKey.empty() ? "missing" : "set") + ")");
}

void DesktopGameAnalytics::NewDesignEvent(const std::string& eventId, std::optional<double> value) {
  std::ostringstream line;
  line << "design " << eventId;
  // Tests presence, not the number, so a value of 0 is still logged.
  if (value) line << " value " << *value;
  Debug(line.str());
}

void DesktopGameAnalytics::NewProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                               const std::string& progression02, const std::string& progression03,
                                               std::optional<int> score) {
  std::string line = std::string("progression ") + StatusName(status) + " " + progression01;
  // Empty labels are skipped with their colon: world1, an empty second label and level3 give
  // world1:level3.
  for (const auto* label : {&progression02, &progression03}) {
    if (!label->empty()) line += ":" + *label;
  }
  if (score) line += " score " + std::to_string(*score);
  Debug(line);
}

void DesktopGameAnalytics::NewResourceEvent(ResourceFlow flow, const std::string& currency, double amount,
                                            const std::string& itemType, const std::string& itemId) {
  // A stream prints the double 5.0 as 5, where std::to_string would give 5.000000; beyond six
  // significant digits it rounds.
  std::ostringstream line;
  line << "resource " << FlowName(flow) << " " << currency << " " << amount << " " << itemType << ":" << itemId;
  Debug(line.str());
}

}  // namespace engine::platform
