/*
 * Writes one debug log line for each vibration request.
 */
#include "engine/platform/DesktopVibration.h"

#include "engine/core/Log.h"

namespace engine::platform {

void DesktopVibration::Vibrate() { Log::Write(LogLevel::Debug, "Vibrate"); }

}  // namespace engine::platform
