#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Event.h"

namespace engine::platform {

// The push-messaging SDK: a dependency check at start, then received
// messages and registration tokens as events, and a permission request.
class PushMessaging {
 public:
  enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdateRequired,
    UnavailableOther,
  };
  struct Message {
    std::string from;  // the sender
    std::map<std::string, std::string> data;
  };

  virtual ~PushMessaging() = default;

  // Checks (and where it can, fixes) what the SDK needs. The answer always
  // comes later, on the main loop, never from inside this call.
  virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> onAnswer) = 0;
  // Asks for permission to show notifications; onEnded runs on the main loop
  // once the request is over, however it ended.
  virtual void RequestPermission(std::function<void()> onEnded) = 0;

  // Raised on the main loop. A token is a credential: listeners must not log it.
  Event<const Message&> messageReceived;
  Event<const std::string&> tokenReceived;

  static const char* StatusName(DependencyStatus status);

  static PushMessaging& Get();
  static void Set(std::unique_ptr<PushMessaging> implementation);
};

}  // namespace engine::platform
