/*
 * Reports the economy screens to the inspector as JSON, built afresh from live components and
 * stored preferences at each call. Counts and ownership are read from the preferences, while
 * texts, ticks and price tags are read from the widgets, so a screen that lags behind its data
 * shows up as a difference. A missing shop, manager or label gives null, false or empty text
 * rather than a failure.
 */
#include "ui/economy/ShopInspector.h"

#include "common/persistence/PrefsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/script/Inspector.h"
#include "engine/ui/Text.h"
#include "ui/economy/AccessoryButton.h"
#include "ui/economy/LevelEndScreens.h"
#include "ui/economy/PlayerUpgrades.h"
#include "ui/economy/PowerUpButton.h"
#include "ui/economy/ShopUI.h"
#include "ui/economy/SkinButton.h"
#include "ui/economy/TokariAnimation.h"
#include "ui/economy/TokariPackage.h"
#include "ui/economy/TokariVideoButton.h"
#include "ui/shell/HCUIManager.h"

namespace Orvane::Common::UI {

namespace {

using Json = nlohmann::ordered_json;
using Orvane::Common::PersistentStorage::PrefsManager;

std::string TextOf(const engine::Text* t) { return t ? t->text : std::string(); }
// Looks at the object's own flag only: a tab button counts as shown even while the shop around it
// is closed.
bool Shown(const engine::GameObject* go) { return go && go->activeSelf(); }

ShopUI* Shop() {
  auto* hc = HCUIManager::Instance;
  return hc && hc->shopUI ? hc->shopUI->GetComponent<ShopUI>() : nullptr;
}

Json ShopState() {
  ShopUI* shop = Shop();
  if (!shop) return nullptr;
  Json j = {{"shown", shop->gameObject()->activeInHierarchy()},
            {"tab", shop->tab()},
            {"tokariTabShown", Shown(shop->tokariTabButton)},
            {"coinsText", TextOf(shop->coinsText)},
            {"tokariText", TextOf(shop->tokariText)},
            {"purchaseInFlight", shop->purchaseInFlight},
            {"videoShown", shop->tokariVideo && Shown(shop->tokariVideo->target)}};
  Json skins = Json::array();
  for (SkinButton* s : shop->skins) {
    skins.push_back({{"name", s->skinName},
                     {"price", s->price},
                     {"priceShown", Shown(s->priceButton)},
                     {"owned", PrefsManager::GetSkin(s->skinName) || s->isDefault},
                     {"chosen", Shown(s->tick)}});
  }
  j["skins"] = skins;
  Json accessories = Json::array();
  for (const auto& group : shop->accessories) {
    for (AccessoryButton* a : group.accessoryButtons) {
      accessories.push_back({{"type", a->type},
                             {"name", a->accessoryName},
                             {"price", a->price},
                             {"priceShown", Shown(a->priceButton)},
                             {"owned", PrefsManager::GetAccessory(a->accessoryName) || a->isDefault},
                             {"chosen", Shown(a->tick)}});
    }
  }
  j["accessories"] = accessories;
  Json powerUps = Json::array();
  for (PowerUpButton* p : shop->powerUps) {
    powerUps.push_back({{"name", p->powerUpName},
                        {"price", p->price},
                        {"count", PrefsManager::GetInt(p->powerUpName, 0)},
                        {"countText", TextOf(p->countText)}});
  }
  j["powerUps"] = powerUps;
  Json packages = Json::array();
  for (TokariPackage* p : shop->tokariPackages) {
    packages.push_back({{"shown", Shown(p->gameObject())},
                        {"tokariText", TextOf(p->tokariText)},
                        {"coinsText", TextOf(p->coinsText)}});
  }
  j["packages"] = packages;
  return j;
}

Json TokariState() {
  // The balance is read only when the preference map exists; otherwise it is reported as 0.
  Json j = {{"balance", PrefsManager::Map() ? PrefsManager::Tokari() : 0}};
  Json animation = {{"shown", false}};
  if (auto* w = engine::World::current()) {
    // With several count-ups at once, each overwrites the one before, so the last one found is
    // reported.
    for (TokariAnimation* a : w->FindObjectsOfType<TokariAnimation>()) {
      animation = {{"shown", true},
                   {"buxText", TextOf(a->buxText)},
                   {"coinsToAddText", TextOf(a->coinsToAddText)},
                   {"coinsToAddShown", a->coinsToAddText && a->coinsToAddText->gameObject()->activeSelf()}};
    }
  }
  j["animation"] = animation;
  return j;
}

}  // namespace

// Among several bears that are not the preview, the last one found is described. Each accessory
// type becomes a key beside skin, with empty text when nothing of that type is worn.
Json PlayerLook() {
  auto all = PlayerUpgrades::All();
  if (all.empty()) return nullptr;
  // The race's bear when there is one, else the menu's.
  PlayerUpgrades* bear = all.front();
  for (PlayerUpgrades* p : all) {
    if (!p->isShopPreview) bear = p;
  }
  Json j = {{"skin", bear->WornSkin()}};
  for (const auto& a : bear->accessories) j[a.type] = bear->Worn(a.type);
  return j;
}

// Hands over functions rather than values. They look up the shop and the UI manager anew at each
// call, so registering before either exists is fine: /shop is null and /waiting/shown false until
// then.
void RegisterShopInspector() {
  RegisterLevelEndCommand();
  engine::Inspector::Register("shop", ShopState);
  engine::Inspector::Register("tokari", TokariState);
  engine::Inspector::Register("waiting", []() -> Json {
    auto* hc = HCUIManager::Instance;
    return {{"shown", hc && hc->waitingScreen && hc->waitingScreen->activeSelf()}};
  });
}

}  // namespace Orvane::Common::UI
