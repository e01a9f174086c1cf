#pragma once
#include "engine/core/MonoBehaviour.h"

namespace engine {
class Transform;
}

namespace Orvane::Common::UI {

// Keeps a row of a long scrolling list in sight: while the row is scrolled
// past the top or bottom border, a copy of it is shown pinned at that border.
class PinToBorder : public engine::MonoBehaviour {
 public:
  engine::Transform* topPos = nullptr;
  engine::Transform* bottomPos = nullptr;
  engine::Transform* copyOfTarget = nullptr;
  engine::Transform* target = nullptr;

  void SetTarget(engine::Transform* target, engine::Transform* copy);
  void Update() override;

 private:
  void ShowCopy();
};

}  // namespace Orvane::Common::UI
