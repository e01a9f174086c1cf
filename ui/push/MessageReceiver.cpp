/*
 * Delivers a text message to the components of one object that implement the receiver interface,
 * found by a runtime cast.
 */
#include "ui/push/MessageReceiver.h"

#include <vector>

#include "engine/core/GameObject.h"

namespace Orvane::Common::UI {

int MessageReceiver::SendMessage(engine::GameObject* target, const std::string& message) {
  if (!target || !target->activeInHierarchy()) return 0;
  // Collected first: a receiver may add or remove components as it answers.
  std::vector<engine::Ref<engine::Component>> receivers;
  for (const auto& c : target->components()) {
    if (dynamic_cast<MessageReceiver*>(c.get())) receivers.emplace_back(c.get());
  }
  int heard = 0;
  for (const auto& ref : receivers) {
    auto* c = ref.get();
    // An answer from an earlier receiver may have destroyed this one or moved it to another
    // object; it is then neither called nor counted.
    if (!c || c->gameObject() != target) continue;
    if (auto* receiver = dynamic_cast<MessageReceiver*>(c)) {
      receiver->ReceiveMessage(message);
      ++heard;
    }
  }
  return heard;
}

}  // namespace Orvane::Common::UI
