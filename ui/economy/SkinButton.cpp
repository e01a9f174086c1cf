/*
 * Shows a skin's state and handles a press on it, with PrefsManager as the one source for
 * ownership and choice. A press first tries ChooseIfOwned; otherwise ShopUI::Buy runs the charge
 * and its success callback ends in Bought. Both ways store first and then call UpdateStatus, which
 * reads the store back, updates the tick and price, and passes the material to the shop's preview
 * and the OnSkinChange listeners.
 */
#include "ui/economy/SkinButton.h"

#include "common/persistence/PrefsManager.h"
#include "engine/core/GameObject.h"
#include "game/content/PendingCoins.h"
#include "ui/economy/ShopUI.h"
#include "ui/shell/HCUIManager.h"

namespace Orvane::Common::UI {

using Orvane::Common::PersistentStorage::PrefsManager;

void SkinButton::UpdateStatus() {
  const bool owned = PrefsManager::GetSkin(skinName);
  if (priceButton) priceButton->SetActive(!owned);
  const std::string chosen = PrefsManager::GetSelectedSkin();
  const bool isChosen = chosen == skinName;
  if (tick) tick->SetActive(isChosen);
  if (isChosen) {
    if (shop) shop->UpdateSkin(this);
    ShopUI::OnSkinChange.Invoke(material);
  }
  if (isDefault) {
    if (priceButton) priceButton->SetActive(false);
    // With nothing chosen yet, the default skin stands in as the choice for display; the store
    // stays empty until a skin is picked.
    if (chosen.empty()) {
      if (tick) tick->SetActive(true);
      if (shop) shop->UpdateSkin(this);
      ShopUI::OnSkinChange.Invoke(material);
    }
  }
}

bool SkinButton::ChooseIfOwned() {
  // Ownership is read from the price button, so UpdateStatus must have run before. The object's
  // name is stored here but compared with skinName later, so the two must be equal for the tick to
  // appear.
  if (priceButton && priceButton->activeSelf()) return false;
  PrefsManager::SetSelectedSkin(gameObject()->name);
  UpdateStatus();
  return true;
}

// Here coins is the new balance, not the cost; the event reports price instead.
void SkinButton::Bought(int coins, bool sendEvent) {
  PrefsManager::SetCoins(coins);
  PrefsManager::SetSkin(skinName);
  PrefsManager::SetSelectedSkin(skinName);
  UpdateStatus();
  if (sendEvent && shop) shop->SendPurchaseEvent(price, "skin", skinName);
}

void SkinButton::OnSkinSelect() {
  if (ChooseIfOwned() || !shop) return;
  engine::Ref<SkinButton> self(this);
  ShopUI::Purchase p;
  p.price = price;
  p.type = "skin";
  p.name = skinName;
  p.question = "Do you want to buy " + skinName + "?";
  shop->Buy(p, [self](const ConsumeCoinsReturnData& answer) {
    SkinButton* button = self.get();
    if (!button) return;
    button->Bought(PendingCoins::Answered(answer.data.coins, answer.data.balance_version), /*sendEvent=*/true);
    if (auto* hc = HCUIManager::Instance) {
      hc->ShowMessage("Success", "You have purchased " + button->skinName + " successfully.", "OK", "");
    }
  });
}

void CustomSkinButton::OnSkinSelect() {
  if (ChooseIfOwned() || !shop) return;
  engine::Ref<CustomSkinButton> self(this);
  ShopUI::Purchase p;
  p.price = price;
  p.type = "skin";
  p.name = skinName;
  p.question = "Do you want to buy " + skinName + "?";
  // Buy then goes from the balance check straight to the question, without asking
  // IsInternetConnected.
  p.checkInternet = false;
  p.unaffordableTitle = "Info";
  p.unaffordableMessage = unableToPurchaseMessage;
  shop->Buy(p, [self](const ConsumeCoinsReturnData& answer) {
    CustomSkinButton* button = self.get();
    if (!button) return;
    button->Bought(PendingCoins::Answered(answer.data.coins, answer.data.balance_version), /*sendEvent=*/false);
    if (auto* hc = HCUIManager::Instance) {
      hc->ShowMessage("Success", "You have purchased " + button->skinName + " successfully.", "OK", "");
    }
  });
}

}  // namespace Orvane::Common::UI
