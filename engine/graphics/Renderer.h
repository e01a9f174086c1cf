#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/graphics/Material.h"

namespace engine {

// What a drawn object looks like: its material slots. sharedMaterial is the
// material as assigned, possibly shared with other renderers; material()
// gives this renderer its own copy the first time it is asked (named
// "<name> (Instance)"), so changing it changes this object only.
// SetMaterial puts a material in the first slot as this renderer's own,
// without copying it.
class Renderer : public Component {
 public:
  bool castShadows = true;
  bool receiveShadows = true;
  int sortingOrder = 0;

  std::shared_ptr<Material> sharedMaterial() const;
  void SetSharedMaterial(std::shared_ptr<Material> material);
  std::shared_ptr<Material> material();
  void SetMaterial(std::shared_ptr<Material> material);

  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);

  // Enabled, on an active object: the renderer draws it.
  bool isVisible() const { return isActiveAndEnabled(); }

 private:
  std::vector<std::shared_ptr<Material>> materials_;
  std::vector<bool> own_;  // per slot: this renderer's copy
};

}  // namespace engine
