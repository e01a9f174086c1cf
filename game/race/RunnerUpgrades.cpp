/*
 * Dresses the bear: Start shows, in each group, the accessory whose object name equals the saved
 * selection and hides the others, while UpdateSkin swaps the renderer's material and ignores an
 * index outside the skins.
 */
#include "game/race/RunnerUpgrades.h"

#include "common/persistence/PrefsManager.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/SkinnedMeshRenderer.h"

void RunnerUpgrades::Start() {
  using Orvane::Common::PersistentStorage::PrefsManager;
  for (AccessoryGroup& group : accessories) {
    std::string selected = PrefsManager::GetSelectedAccessory(group.type, "");
    for (auto& item : group.items) {
      if (auto* go = item.get()) go->SetActive(go->name == selected);
    }
  }
}

void RunnerUpgrades::UpdateSkin(int i) {
  if (!renderer || i < 0 || i >= static_cast<int>(skins.size())) return;
  renderer->SetMaterial(skins[static_cast<size_t>(i)]);
}
