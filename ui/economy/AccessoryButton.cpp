/*
 * Shows whether an accessory is owned or chosen, and handles a tap by choosing it or offering it
 * for sale. Ownership and choice live in the preferences; UpdateStatus copies them to the button
 * and the shop. A tap tries ChooseIfOwned first and opens a purchase only when that declines, and
 * Bought then records the result. The two button classes differ in the purchase options they pass.
 */
#include "ui/economy/AccessoryButton.h"

#include "common/persistence/PrefsManager.h"
#include "engine/core/GameObject.h"
#include "game/content/PendingCoins.h"
#include "ui/economy/ShopUI.h"
#include "ui/shell/HCUIManager.h"

namespace Orvane::Common::UI {

using Orvane::Common::PersistentStorage::PrefsManager;

void AccessoryButton::UpdateStatus() {
  const bool owned = PrefsManager::GetAccessory(accessoryName);
  if (priceButton) priceButton->SetActive(!owned);
  const std::string chosen = PrefsManager::GetSelectedAccessory(type, "");
  if (tick) tick->SetActive(chosen == accessoryName);
  if (chosen == accessoryName && shop) shop->UpdateAccessory(type, accessoryName);
  ShopUI::OnAccessoryChange.Invoke();
  // A default accessory never shows a price. While its type has no stored choice it is ticked and
  // applied as the fallback, without being written as the choice.
  if (isDefault) {
    if (priceButton) priceButton->SetActive(false);
    if (chosen.empty()) {
      if (tick) tick->SetActive(true);
      if (shop) shop->UpdateAccessory(type, accessoryName);
      ShopUI::OnAccessoryChange.Invoke();
    }
  }
}

bool AccessoryButton::ChooseIfOwned() {
  // A visible price button stands for "not owned", so UpdateStatus must have run before a tap is
  // handled.
  if (priceButton && priceButton->activeSelf()) return false;
  PrefsManager::SetSelectedAccessory(type, accessoryName);
  UpdateStatus();
  return true;
}

void AccessoryButton::Bought(int coins, bool sendEvent) {
  // The preferences are written before UpdateStatus, which reads them back to hide the price and
  // move the tick.
  PrefsManager::SetCoins(coins);
  PrefsManager::SetAccessory(accessoryName);
  PrefsManager::SetSelectedAccessory(type, accessoryName);
  UpdateStatus();
  if (sendEvent && shop) shop->SendPurchaseEvent(price, type, accessoryName);
}

void AccessoryButton::OnAccessorySelect() {
  if (ChooseIfOwned() || !shop) return;
  engine::Ref<AccessoryButton> self(this);
  ShopUI::Purchase p;
  p.price = price;
  p.type = type;
  p.name = accessoryName;
  p.question = "Do you want to buy this item?";
  shop->Buy(p, [self](const ConsumeCoinsReturnData& answer) {
    // The answer may come after the button has gone, so it is reached through the reference. The
    // success message does not depend on the button.
    if (AccessoryButton* button = self.get()) button->Bought(PendingCoins::Answered(answer.data.coins, answer.data.balance_version), /*sendEvent=*/true);
    if (auto* hc = HCUIManager::Instance) hc->ShowMessage("Success", "You have purchased item successfully.", "OK", "");
  });
}

void CustomAccessoryButton::OnAccessorySelect() {
  if (ChooseIfOwned() || !shop) return;
  engine::Ref<CustomAccessoryButton> self(this);
  ShopUI::Purchase p;
  p.price = price;
  p.type = type;
  p.name = accessoryName;
  p.question = "Do you want to buy this item?";
  p.checkInternet = false;
  p.unaffordableTitle = "Info";
  p.unaffordableMessage = unableToPurchaseMessage;
  shop->Buy(p, [self](const ConsumeCoinsReturnData& answer) {
    if (CustomAccessoryButton* button = self.get()) button->Bought(PendingCoins::Answered(answer.data.coins, answer.data.balance_version), /*sendEvent=*/false);
    if (auto* hc = HCUIManager::Instance) hc->ShowMessage("Success", "You have purchased item successfully.", "OK", "");
  });
}

}  // namespace Orvane::Common::UI
