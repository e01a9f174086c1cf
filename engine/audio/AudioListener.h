#pragma once

#include "engine/core/Component.h"

namespace engine {

// The ears of the scene, usually on the main camera. The class-wide volume
// scales every source; pause silences them all. Both reset with every world.
class AudioListener : public Component {
 public:
  static float volume;
  static bool pause;
};

}  // namespace engine
