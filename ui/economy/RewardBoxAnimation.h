#pragma once
#include <functional>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Routine.h"

namespace engine {
class GameObject;
}

namespace Orvane::Common::UI {

// The reward box that opens before a Tokari gain: shown with its objects,
// its animation begins (OnStart) and 1.4 s later the callback runs.
class RewardBoxAnimation : public engine::MonoBehaviour {
 public:
  static constexpr double kOpenSeconds = 1.4;

  std::function<void()> onFinish;
  std::vector<engine::GameObject*> toEnable;
  std::vector<engine::GameObject*> toDisable;

  void Show(std::function<void()> callback);
  // The box animation's first event.
  void OnStart();
  bool opening() const { return opening_; }

 private:
  engine::Routine Open();
  bool opening_ = false;
};

}  // namespace Orvane::Common::UI
