#pragma once
#include <functional>
#include <string>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Routine.h"
#include "engine/core/StaticReset.h"
#include "engine/core/World.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace Orvane::Common::UI {

// The count-up that every Tokari gain plays: the balance figure shows the old
// balance while coins fly (1.5 s, unless skipped, then the flight), then the
// new one with "+ gain" beside it; 1.5 s later it hides, runs its completion
// action and destroys itself. One copy per gain, made from `Template`.
class TokariAnimation : public engine::MonoBehaviour {
 public:
  static constexpr double kBeforeFlightSeconds = 1.5;
  static constexpr double kFlightSeconds = 1.0;
  static constexpr double kShownAfterSeconds = 1.5;

  // The copy's picture; set by the app controller's builder.
  static inline engine::Prefab Template;
  static inline engine::Transform* Parent = nullptr;
  // The target balance of the last count-up.
  static inline int buxCount = 0;

  engine::GameObject* coinsGif = nullptr;
  engine::Text* coinsToAddText = nullptr;
  engine::Text* buxText = nullptr;
  std::function<void()> onFinish;

  // The app controller's SetTokariAnimation: a copy of Template counting
  // from the stored balance to the stored balance + toAdd. Null when there
  // is no template (a scene without the controller).
  static TokariAnimation* Play(int toAdd, std::function<void()> callback, bool skipCoinsAnimation, float x, float y);

  void ShowTokariAnimation(int currentCount, int toalCount, std::function<void()> callback, bool skipCoinsAnimation,
                           float x, float y);
  void OnEnable() override;
  void OnFinishTween();
  void DisableAnimation();

 private:
  engine::Routine Run(bool skipCoinsAnimation);
  engine::Routine HideLater();
  static engine::StaticReset staticReset;
};

}  // namespace Orvane::Common::UI
