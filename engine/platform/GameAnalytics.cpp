/*
 * Turns progression statuses and resource flows into fixed text, and routes the class-wide Get and
 * Set to a PlatformSlot that builds DesktopGameAnalytics on the first Get when nothing was set.
 */
#include "engine/platform/GameAnalytics.h"

#include "engine/platform/DesktopGameAnalytics.h"
#include "engine/platform/PlatformSlot.h"

namespace engine::platform {

using Slot = PlatformSlot<GameAnalytics, DesktopGameAnalytics>;

const char* GameAnalytics::StatusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start: return "Start";
    case ProgressionStatus::Complete: return "Complete";
    case ProgressionStatus::Fail: return "Fail";
  }
  // Reached only by a value outside the enumerators, so callers never receive null.
  return "Start";
}

const char* GameAnalytics::FlowName(ResourceFlow flow) {
  switch (flow) {
    case ResourceFlow::Source: return "Source";
    case ResourceFlow::Sink: return "Sink";
  }
  return "Source";
}

GameAnalytics& GameAnalytics::Get() { return Slot::Get(); }
void GameAnalytics::Set(std::unique_ptr<GameAnalytics> implementation) { Slot::Set(std::move(implementation)); }

}  // namespace engine::platform
