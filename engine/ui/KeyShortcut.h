#pragma once
#include <initializer_list>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/MonoBehaviour.h"

namespace engine {

class GameObject;
class World;

// Keys that press the control on the same object, so a child can play with
// the keyboard alone: Enter on a popup's OK, 1 to 4 on the answers. A key
// presses its control only when a tap on the control's centre would (shown,
// interactable, on screen, not covered by a popup), and one released key
// presses one control. The event system asks every frame, before the
// components' Update, on the key's release as a tap acts on its release.
class KeyShortcut : public MonoBehaviour {
 public:
  std::vector<KeyCode> keys;

  // Adds the keys to the object's shortcut (making it when there is none).
  static KeyShortcut* Add(GameObject* go, std::initializer_list<KeyCode> keys);
  // Presses, for each key released this frame, the first control that
  // takes it.
  static void ProcessAll(World& world);
};

}  // namespace engine
