#pragma once
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "ui/keyboard/KeyboardLayout.h"

namespace engine {
class Toggle;
class Transform;
class World;
}  // namespace engine

namespace Orvane::Common::UI {

// The settings screen's row of keyboard pictures to pick from (QWERTY,
// AZERTY, QWERTZ), one of them always on. Showing the screen shows the
// current choice; picking one saves it at once, so the next race's
// keyboard and the progress screen's heat map are drawn in it.
class KeyboardLayoutPicker : public engine::MonoBehaviour {
 public:
  std::vector<engine::Toggle*> toggles;  // in the order of layouts()
  static const std::vector<KeyboardLayout>& layouts();

  void OnEnable() override;
  // Turns on the toggle of the current choice, telling no listener.
  void ShowChoice();
  void Pick(KeyboardLayout layout);

  // A caption and the three toggles, centred at `y` of `parent`.
  static KeyboardLayoutPicker* Build(engine::World& w, engine::Transform* parent, float y);
};

}  // namespace Orvane::Common::UI
