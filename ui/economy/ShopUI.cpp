/*
 * Keeps the shop page in step with the values PrefsManager stores and takes coin purchases through
 * to their charge. OnEnable refreshes the page and has the item buttons read their status; the
 * chosen skin's button calls back into UpdateSkin, which changes the preview and clears the other
 * ticks. Buy knows nothing of what is sold: it checks, asks and charges, then hands the answer to
 * the caller's onBought, where the skin buttons store the result. purchaseInFlight links Buy and
 * Update, holding off a second charge and the back action until the answer is in.
 */
#include "ui/economy/ShopUI.h"

#include "common/persistence/PrefsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/economy/AccessoryButton.h"
#include "ui/economy/CommonConfig.h"
#include "ui/economy/Config.h"
#include "ui/economy/ConsumeCoins.h"
#include "ui/economy/SkinButton.h"
#include "ui/economy/TokariPackage.h"
#include "ui/shell/HCUIManager.h"
#include "ui/shell/PopupUI.h"
#include "ui/shell/UiKit.h"
#include "ui/shell/iOSBackHandler.h"

namespace Orvane::Common::UI {

using Orvane::Common::PersistentStorage::PrefsManager;

namespace {
constexpr engine::Color kOpenTab{0.72f, 0.30f, 0.04f, 1};  // white letters read on it at 5 : 1
}  // namespace

// Both events are static and outlive any one shop, so their listeners have to be dropped here.
engine::StaticReset ShopUI::staticReset([] {
  OnSkinChange = {};
  OnAccessoryChange = {};
});

void ShopUI::OnEnable() {
  auto* hc = HCUIManager::Instance;
  if (hc) hc->CheckReshreshToken();
  UpdateCoins();
  // A package slot without a conversion rate of its own is hidden rather
  // than offered at a price the service does not know.
  const auto& rates = Config::commonConfig.conversion_rates;
  for (size_t i = 0; i < tokariPackages.size(); ++i) {
    TokariPackage* package = tokariPackages[i];
    if (!package) continue;
    // Slots and rates pair by index: with two rates, slots 0 and 1 show and slot 2 is hidden.
    // Without a rate list every slot is hidden.
    const bool hasRate = rates && i < rates->size();
    package->gameObject()->SetActive(hasRate);
    if (hasRate) package->SetData((*rates)[i]);
  }
  ApplySelectedAccessories();
  ApplySelectedSkin();
  for (engine::GameObject* go : world().RootObjects()) {
    // Only a canvas that is active now is remembered, so OnDisable does not switch on one that was
    // already off.
    if (go->name == sceneCanvasName && go->activeSelf()) {
      go->SetActive(false);
      hiddenSceneCanvas_ = go;
    }
  }
  const bool registered = hc && hc->isLogIn() && !HCUIManager::IsOfflineVersion;
  // Must come before ShowTab, which reads the registration back from this button's active state.
  if (tokariTabButton) tokariTabButton->SetActive(registered);
  ShowTab(registered ? TOKARI_TAB : SKINS_TAB);
}

void ShopUI::OnDisable() {
  if (auto* canvas = hiddenSceneCanvas_.get()) canvas->SetActive(true);
  hiddenSceneCanvas_ = nullptr;
}

void ShopUI::Update() {
  UpdateCoins();
  auto* hc = HCUIManager::Instance;
  const bool popupShown = hc && hc->popupUI && hc->popupUI->isShown();
  // While a charge is running the shop stays open, so the back action cannot close it before the
  // answer.
  if (!popupShown && !purchaseInFlight && iOSBackHandler::BackPressed()) Back();
}

// Asking for the Tokari tab while its button is missing or off opens the skins instead, so tab()
// can differ from the argument.
void ShopUI::ShowTab(const std::string& tab) {
  const bool registered = tokariTabButton && tokariTabButton->activeSelf();
  tab_ = tab == TOKARI_TAB && !registered ? SKINS_TAB : tab;
  if (skinScreen) skinScreen->SetActive(tab_ == SKINS_TAB);
  if (powerUpScreen) powerUpScreen->SetActive(tab_ == POWER_UPS_TAB);
  if (tokariScreen) tokariScreen->SetActive(tab_ == TOKARI_TAB);
  // The open tab is the warm colour; the others keep the buttons' blue.
  const std::pair<engine::GameObject*, const char*> tabs[] = {
      {skinTabButton, SKINS_TAB}, {powerUpTabButton, POWER_UPS_TAB}, {tokariTabButton, TOKARI_TAB}};
  for (const auto& [button, name] : tabs) {
    if (auto* image = button ? button->GetComponent<engine::Image>() : nullptr) {
      image->color = tab_ == name ? kOpenTab : uikit::theme::kButton;
    }
  }
}

void ShopUI::UpdateCoins() {
  const std::string coins = std::to_string(PrefsManager::Coins());
  const std::string tokari = std::to_string(PrefsManager::Tokari());
  // Update calls this every frame, so a text is assigned only when its figure has changed.
  if (coinsText && coinsText->text != coins) coinsText->text = coins;
  if (tokariText && tokariText->text != tokari) tokariText->text = tokari;
}

// Clears the other ticks only; the skin's own tick is set by SkinButton::UpdateStatus, which calls
// this. A skin without a material leaves the preview as it was.
void ShopUI::UpdateSkin(SkinButton* skin) {
  if (!skin) return;
  for (SkinButton* other : skins) {
    if (other && other->skinName != skin->skinName && other->tick) other->tick->SetActive(false);
  }
  if (auto* preview = characterRenderer.get(); preview && skin->material) preview->SetMaterial(skin->material);
}

// Shows the named item of one type and hides the rest of that type; a name that matches none takes
// them all off. Other types are untouched.
void ShopUI::UpdateAccessory(const std::string& type, const std::string& accessoryName) {
  for (Accessory& group : accessories) {
    if (group.type != type) continue;
    // The lists may differ in length. With three buttons and no preview objects, all three passes
    // still run and set the ticks by the buttons' own names.
    for (size_t i = 0; i < std::max(group.list.size(), group.accessoryButtons.size()); ++i) {
      AccessoryButton* button = i < group.accessoryButtons.size() ? group.accessoryButtons[i] : nullptr;
      engine::GameObject* item = i < group.list.size() ? group.list[i] : nullptr;
      const std::string& name = item ? item->name : button ? button->accessoryName : accessoryName;
      const bool worn = name == accessoryName;
      if (item) item->SetActive(worn);
      if (button && button->tick) button->tick->SetActive(worn);
    }
  }
}

// Falls back to the first skin in the list, not to the one marked isDefault, when the stored name
// is empty or matches no button. Callers must accept null, returned when there is no first skin or
// it has no material.
std::shared_ptr<engine::Material> ShopUI::GetSelectMaterial() const {
  const std::string chosen = PrefsManager::GetSelectedSkin();
  for (SkinButton* skin : skins) {
    if (skin && skin->skinName == chosen) return skin->material;
  }
  return skins.empty() || !skins.front() ? nullptr : skins.front()->material;
}

void ShopUI::ApplySelectedSkin() {
  for (SkinButton* skin : skins) {
    if (skin) skin->UpdateStatus();
  }
}

void ShopUI::ApplySelectedAccessories() {
  for (Accessory& group : accessories) {
    for (AccessoryButton* button : group.accessoryButtons) {
      if (button) button->UpdateStatus();
    }
  }
}

void ShopUI::SendPurchaseEvent(int coins, const std::string& type, const std::string& id) {
  if (auto* hc = HCUIManager::Instance) {
    hc->OnItemPurchased.Invoke({{"coins", std::to_string(coins)}, {"item_type", type}, {"item_id", id}});
  }
}

void ShopUI::SendBuyBuxBuyEvent(int coins, int tokari) {
  if (auto* hc = HCUIManager::Instance) {
    hc->OnTokariBuy.Invoke({{"coins", std::to_string(coins)}, {"tokari", std::to_string(tokari)}});
  }
}

void ShopUI::Back() {
  gameObject()->SetActive(false);
  if (auto* hc = HCUIManager::Instance) {
    // The menu shows itself again on this event.
    hc->OnCustomiseClose.Invoke();
    hc->ShowMainMenu();
  }
}

// Returns before the charge is made or even confirmed; the rest runs in the two callbacks.
// onBought is called only for an answer without an error, so a refusal or a NO leaves the caller's
// state alone.
void ShopUI::Buy(const Purchase& purchase, std::function<void(const ConsumeCoinsReturnData&)> onBought) {
  auto* hc = HCUIManager::Instance;
  if (!hc || purchaseInFlight) return;
  // The exact price is enough: 100 coins buy an item at 100, while 99 bring up the unaffordable
  // popup.
  if (PrefsManager::Coins() < purchase.price) {
    hc->ShowMessage(purchase.unaffordableTitle, purchase.unaffordableMessage, "OK", "");
    return;
  }
  if (purchase.checkInternet && !HCUIManager::IsOfflineVersion && !hc->IsInternetConnected()) return;
  engine::Ref<ShopUI> self(this);
  // The purchase and onBought are captured by value because the popup is answered after the
  // caller's locals are gone.
  hc->ShowMessage("Purchase", purchase.question, "YES", "NO", [self, purchase, onBought](bool yes) {
    ShopUI* shop = self.get();
    auto* controller = HCUIManager::Instance;
    // Checked again because time passes while the question is open: the shop may be gone or
    // another charge may have begun.
    if (!yes || !shop || !controller || shop->purchaseInFlight) return;
    if (!controller->consumeCoins) {
      controller->ShowMessage("Failed", "The shop is closed right now.", "OK", "");
      return;
    }
    // Raised before DeductCoins, so that an answer arriving within that call would still clear it
    // last.
    shop->purchaseInFlight = true;
    controller->ShowWaitingScreen(true);
    controller->consumeCoins->DeductCoins(purchase.price, purchase.type, purchase.name,
                                          [self, onBought](const ConsumeCoinsReturnData& answer) {
                                            auto* manager = HCUIManager::Instance;
                                            // The flag and the waiting screen are cleared ahead of
                                            // the error test, so a failed charge also leaves the
                                            // shop usable again.
                                            if (ShopUI* s = self.get()) s->purchaseInFlight = false;
                                            if (manager) manager->ShowWaitingScreen(false);
                                            if (answer.error) {
                                              if (manager) manager->ShowMessage("Failed", answer.message, "OK", "");
                                              return;
                                            }
                                            if (onBought) onBought(answer);
                                          });
  });
}

}  // namespace Orvane::Common::UI
