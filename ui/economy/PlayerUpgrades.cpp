/*
 * Applies the stored skin and accessory choice to a model and reapplies it when the shop announces
 * a change. Skins work by swapping the renderer's material, accessories by switching on the object
 * whose name matches the choice. The skin event brings the new material with it, while the
 * accessory event carries nothing and makes the code read the stored choices again, so a choice
 * must be stored before that event is raised.
 */
#include "ui/economy/PlayerUpgrades.h"

#include "common/persistence/PrefsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Renderer.h"
#include "ui/economy/ShopUI.h"
#include "ui/shell/HCUIManager.h"

namespace Orvane::Common::UI {

using Orvane::Common::PersistentStorage::PrefsManager;

void PlayerUpgrades::Start() {
  if (isShopPreview) {
    if (auto* hc = HCUIManager::Instance; hc && hc->shopUI) {
      if (auto* shop = hc->shopUI->GetComponent<ShopUI>()) shop->characterRenderer = renderer.get();
    }
  }
  UpdateSkin();
  UpdateAccessory();
}

void PlayerUpgrades::OnEnable() {
  // Both listeners capture this and use it as their key, which is how OnDisable finds and removes
  // them.
  ShopUI::OnSkinChange.AddListener(this, [this](std::shared_ptr<engine::Material> m) { OnUpdateSkin(std::move(m)); });
  ShopUI::OnAccessoryChange.AddListener(this, [this] { UpdateAccessory(); });
}

void PlayerUpgrades::OnDisable() {
  ShopUI::OnSkinChange.RemoveListener(this);
  ShopUI::OnAccessoryChange.RemoveListener(this);
}

void PlayerUpgrades::UpdateSkin() {
  if (skins.empty()) return;
  const std::string chosen = PrefsManager::GetSelectedSkin();
  const ShopItems::Skin* skin = nullptr;
  for (const auto& s : skins) {
    if (s.name == chosen) skin = &s;
  }
  if (!skin && !chosen.empty()) return;  // not one of the shop's: the scene's own stays
  if (!skin) skin = &skins.front();
  // With nothing stored, the last skin marked default wins, and the first in the list serves when
  // none is marked.
  for (const auto& s : skins) {
    if (chosen.empty() && s.isDefault) skin = &s;
  }
  OnUpdateSkin(ShopItems::MaterialOf(*skin));
}

void PlayerUpgrades::UpdateAccessory() {
  for (const Accessory& type : accessories) {
    const std::string chosen = PrefsManager::GetSelectedAccessory(type.type, type.defaulName);
    for (engine::GameObject* item : type.list) {
      if (item) item->SetActive(item->name == chosen);
    }
  }
}

void PlayerUpgrades::OnUpdateSkin(std::shared_ptr<engine::Material> material) {
  if (auto* r = renderer.get(); r && material) r->SetMaterial(std::move(material));
}

// The stored choice stays as it is, so the next UpdateAccessory shows the chosen objects again.
void PlayerUpgrades::Destory() {
  for (const Accessory& type : accessories) {
    for (engine::GameObject* item : type.list) {
      if (item) item->SetActive(false);
    }
  }
}

std::string PlayerUpgrades::WornSkin() const {
  auto* r = renderer.get();
  auto m = r ? r->sharedMaterial() : nullptr;
  return m ? m->name : std::string();
}

std::string PlayerUpgrades::Worn(const std::string& type) const {
  for (const Accessory& a : accessories) {
    if (a.type != type) continue;
    for (engine::GameObject* item : a.list) {
      // activeSelf ignores the parents, so the answer is the same while the whole model is hidden.
      if (item && item->activeSelf()) return item->name;
    }
  }
  return "";
}

std::vector<PlayerUpgrades*> PlayerUpgrades::All() {
  std::vector<PlayerUpgrades*> all;
  if (auto* w = engine::World::current()) {
    for (auto* p : w->FindObjectsOfType<PlayerUpgrades>()) {
      if (p->isActiveAndEnabled()) all.push_back(p);
    }
  }
  return all;
}

}  // namespace Orvane::Common::UI
