#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

// A game component that can run routines.
class MonoBehaviour : public Component {
 public:
  // Runs the routine at once up to its first wait.
  Coroutine StartCoroutine(Routine routine);
  void StopCoroutine(const Coroutine& c);
  void StopAllCoroutines();
};

}  // namespace engine
