#pragma once
#include "engine/platform/PushMessaging.h"

namespace engine::platform {

// For tests: the dependency check answers `status` through the main loop and
// a permission request ends through it too. Tests raise messages and tokens
// with messageReceived.Invoke(...) and tokenReceived.Invoke(...).
class RecordingPushMessaging : public PushMessaging {
 public:
  void CheckAndFixDependencies(std::function<void(DependencyStatus)> onAnswer) override;
  void RequestPermission(std::function<void()> onEnded) override;

  DependencyStatus status = DependencyStatus::Available;
  int dependencyChecks = 0;
  int permissionRequests = 0;
};

}  // namespace engine::platform
