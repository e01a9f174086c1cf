#pragma once
#include <memory>

namespace engine::platform {

// The device's vibrator. The race and the boss fight buzz once on a wrong key.
class Vibration {
 public:
  virtual ~Vibration() = default;
  // The platform's default vibration, once.
  virtual void Vibrate() = 0;

  // The implementation in use (the desktop one unless a test set another);
  // every new World brings the desktop one back.
  static Vibration& Get();
  static void Set(std::unique_ptr<Vibration> implementation);
};

}  // namespace engine::platform
