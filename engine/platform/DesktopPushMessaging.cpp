/*
 * Answers both requests through callbacks posted to the main loop, not from inside the call.
 */
#include "engine/platform/DesktopPushMessaging.h"

#include "engine/core/Log.h"
#include "engine/core/MainLoop.h"

namespace engine::platform {

void DesktopPushMessaging::CheckAndFixDependencies(std::function<void(DependencyStatus)> onAnswer) {
  // The closure owns the callback, which must outlive this call; calling an empty std::function
  // would throw.
  MainLoop::Post([onAnswer = std::move(onAnswer)] {
    if (onAnswer) onAnswer(DependencyStatus::Available);
  });
}

void DesktopPushMessaging::RequestPermission(std::function<void()> onEnded) {
  Log::Write(LogLevel::Debug, "Push messaging: no notification permission on the desktop");
  MainLoop::Post([onEnded = std::move(onEnded)] {
    if (onEnded) onEnded();
  });
}

}  // namespace engine::platform
