#pragma once
#include <memory>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "game/race/AccessoryGroup.h"

namespace engine {
class Material;
class SkinnedMeshRenderer;
}  // namespace engine

// The player's bear as dressed in the shop: in each accessory group only the
// selected accessory shows.
class RunnerUpgrades : public engine::MonoBehaviour {
 public:
  std::vector<AccessoryGroup> accessories;
  std::vector<std::shared_ptr<engine::Material>> skins;
  engine::SkinnedMeshRenderer* renderer = nullptr;

  void Start() override;
  void UpdateSkin(int i);
};
