#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// Names of the 32 object layers (GameObject::layer) and masks of them for
// cameras. The built-in names are "Default" (0), "TransparentFX" (1),
// "Ignore Raycast" (2), "Water" (4) and "UI" (5); the game names others.
class LayerMask {
 public:
  static int NameToLayer(std::string_view name);  // -1 when unnamed
  static std::string LayerToName(int layer);      // empty when unnamed
  static void SetLayerName(int layer, std::string name);
  static int GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace engine
