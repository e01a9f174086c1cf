#pragma once
#include <string>

namespace engine {
class GameObject;
}

namespace Orvane::Common::UI {

// A component that answers messages sent to its object by name, the way the
// push components tell a caller "OnPermissionEnd" without knowing its class.
class MessageReceiver {
 public:
  virtual ~MessageReceiver() = default;
  // A message this component does not know is ignored.
  virtual void ReceiveMessage(const std::string& message) = 0;

  // Hands `message` to every receiver on `target` while the object is active
  // in its hierarchy; an object without one is fine. Returns how many heard it.
  static int SendMessage(engine::GameObject* target, const std::string& message);
};

}  // namespace Orvane::Common::UI
