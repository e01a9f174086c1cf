#pragma once
#include "engine/platform/PushMessaging.h"

namespace engine::platform {

// The desktop stand-in is always usable but never receives anything: the
// dependency check answers Available, a permission request simply ends, and
// no message or token ever arrives.
class DesktopPushMessaging : public PushMessaging {
 public:
  void CheckAndFixDependencies(std::function<void(DependencyStatus)> onAnswer) override;
  void RequestPermission(std::function<void()> onEnded) override;
};

}  // namespace engine::platform
