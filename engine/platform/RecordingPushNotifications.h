#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/PushNotifications.h"

namespace engine::platform {

// For tests: records the calls. A permission request is answered with
// `answerWith` through the main loop; with answerWith empty, requests wait
// until the test calls Answer.
class RecordingPushNotifications : public PushNotifications {
 public:
  void Initialize(const std::string& appId) override { initializedWith.push_back(appId); }
  void RequestPermission(PermissionCallback onAnswer) override;
  void SetEmail(const std::string& email) override { emails.push_back(email); }
  void SetExternalId(const std::string& externalId) override { externalIds.push_back(externalId); }

  // Posts the answer for every waiting request (each runs on the main loop).
  void Answer(PermissionAnswer answer);

  std::optional<PermissionAnswer> answerWith = PermissionAnswer::Granted;
  std::vector<std::string> initializedWith;
  std::vector<std::string> emails;
  std::vector<std::string> externalIds;
  int permissionRequests = 0;
  std::vector<PermissionCallback> waiting;
};

}  // namespace engine::platform
