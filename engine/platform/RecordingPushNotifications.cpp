/*
 * Answers permission requests through the main loop, either at once with answerWith or later, when
 * Answer releases the waiting ones.
 */
#include "engine/platform/RecordingPushNotifications.h"

#include "engine/core/MainLoop.h"

namespace engine::platform {

namespace {
void PostAnswer(PushNotifications::PermissionCallback callback, PushNotifications::PermissionAnswer answer) {
  MainLoop::Post([callback = std::move(callback), answer] {
    if (callback) callback(answer);
  });
}
}  // namespace

void RecordingPushNotifications::RequestPermission(PermissionCallback onAnswer) {
  ++permissionRequests;
  if (answerWith) {
    PostAnswer(std::move(onAnswer), *answerWith);
  } else {
    waiting.push_back(std::move(onAnswer));
  }
}

void RecordingPushNotifications::Answer(PermissionAnswer answer) {
  // Takes the list out first, leaving waiting empty for new requests; each stored callback is
  // posted once.
  auto callbacks = std::move(waiting);
  waiting.clear();
  for (auto& c : callbacks) PostAnswer(std::move(c), answer);
}

}  // namespace engine::platform
