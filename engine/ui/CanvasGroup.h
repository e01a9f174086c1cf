#pragma once
#include "engine/core/MonoBehaviour.h"

namespace engine {

class GameObject;

// Fades and locks a whole subtree at once (popups): its alpha multiplies into
// every graphic below it; when not interactable no control below it reacts;
// when it does not block raycasts the pointer goes through its graphics.
class CanvasGroup : public MonoBehaviour {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  // Stops the groups above this one from counting.
  bool ignoreParentGroups = false;

  // The enabled groups at and above an object allow its controls to react.
  static bool AllowsInteraction(const GameObject* go);
  static bool AllowsRaycasts(const GameObject* go);
  static float Alpha(const GameObject* go);
};

}  // namespace engine
