/*
 * Counts each request and posts its callback to the main loop, so no answer runs inside the call.
 */
#include "engine/platform/RecordingPushMessaging.h"

#include "engine/core/MainLoop.h"

namespace engine::platform {

void RecordingPushMessaging::CheckAndFixDependencies(std::function<void(DependencyStatus)> onAnswer) {
  ++dependencyChecks;
  // Copies status now; changing it later does not alter an answer already posted.
  MainLoop::Post([onAnswer = std::move(onAnswer), answer = status] {
    if (onAnswer) onAnswer(answer);
  });
}

void RecordingPushMessaging::RequestPermission(std::function<void()> onEnded) {
  ++permissionRequests;
  MainLoop::Post([onEnded = std::move(onEnded)] {
    if (onEnded) onEnded();
  });
}

}  // namespace engine::platform
