/*
 * Sells a stackable power-up and keeps its label in step with the stored count. Buy hands the shop
 * a purchase and a callback; storing the balance, raising the count and refreshing the screen all
 * happen in that callback, once the answer is in.
 */
#include "ui/economy/PowerUpButton.h"

#include "common/persistence/PrefsManager.h"
#include "engine/ui/Text.h"
#include "game/content/PendingCoins.h"
#include "ui/economy/ShopUI.h"
#include "ui/shell/HCUIManager.h"

namespace Orvane::Common::UI {

using Orvane::Common::PersistentStorage::PrefsManager;

std::string PowerUpButton::CountText(const std::string& name, int count) {
  return count <= 0 ? name : name + " x " + std::to_string(count);
}

void PowerUpButton::OnEnable() {
  if (countText) countText->text = CountText(powerUpName, PrefsManager::GetInt(powerUpName, 0));
}

void PowerUpButton::Buy() {
  if (!shop) return;
  engine::Ref<PowerUpButton> self(this);
  ShopUI::Purchase p;
  p.price = price;
  p.type = "Powerup";
  p.name = powerUpName;
  p.question = "Do you want to buy " + powerUpName + " power up?";
  shop->Buy(p, [self](const ConsumeCoinsReturnData& answer) {
    PowerUpButton* button = self.get();
    if (!button) return;
    PrefsManager::SetCoins(PendingCoins::Answered(answer.data.coins, answer.data.balance_version));
    // Read now and not when Buy was pressed, so a count changed in the meantime is kept: a stored
    // 2 becomes 3 and the label ends in " x 3".
    const int count = PrefsManager::GetInt(button->powerUpName, 0) + 1;
    PrefsManager::SetValue(button->powerUpName, count);
    if (button->countText) button->countText->text = CountText(button->powerUpName, count);
    if (button->shop) {
      button->shop->UpdateCoins();
      button->shop->SendPurchaseEvent(button->price, "powerup", button->powerUpName);
    }
    if (auto* hc = HCUIManager::Instance) {
      hc->ShowMessage("Success", "You have purchased " + button->powerUpName + " successfully.", "OK", "");
    }
  });
}

}  // namespace Orvane::Common::UI
