#pragma once
#include <functional>
#include <memory>
#include <string>

namespace engine::platform {

// The push-notification SDK: the game initialises it, asks the player for
// permission to show notifications and tells it who the player is.
class PushNotifications {
 public:
  enum class PermissionAnswer { Granted, Denied, Failed };
  using PermissionCallback = std::function<void(PermissionAnswer)>;

  virtual ~PushNotifications() = default;

  virtual void Initialize(const std::string& appId) = 0;
  // Prompts the player. The answer always comes later, on the main loop
  // (engine::MainLoop), never from inside this call; Failed means the prompt
  // itself went wrong.
  virtual void RequestPermission(PermissionCallback onAnswer) = 0;
  // Hand a value over without waiting for the outcome.
  virtual void SetEmail(const std::string& email) = 0;
  virtual void SetExternalId(const std::string& externalId) = 0;

  static const char* AnswerName(PermissionAnswer answer);

  static PushNotifications& Get();
  static void Set(std::unique_ptr<PushNotifications> implementation);
};

}  // namespace engine::platform
