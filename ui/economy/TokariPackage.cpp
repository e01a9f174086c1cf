#include "ui/economy/TokariPackage.h"

#include "common/persistence/PrefsManager.h"
#include "engine/ui/Text.h"
#include "game/content/PendingCoins.h"
#include "ui/economy/ShopUI.h"
#include "ui/economy/TokariExchange.h"
#include "ui/shell/HCUIManager.h"

namespace Orvane::Common::UI {

using Orvane::Common::PersistentStorage::PrefsManager;

namespace {
constexpr float kCoinsStartY = -260;  // canvas units below the count-up's centre
}  // namespace

void TokariPackage::SetData(const ConversionRate& value) {
  rate = value;
  if (tokariText) tokariText->text = std::to_string(rate.tokari) + " Tokari";
  if (coinsText) coinsText->text = std::to_string(rate.coins);
}

void TokariPackage::OnBuyTokari() {
  auto* hc = HCUIManager::Instance;
  if (!hc || (shop && shop->purchaseInFlight)) return;
  if (!hc->IsInternetConnected()) return;
  if (PrefsManager::Coins() < rate.coins) {
    hc->ShowMessage("Failed", "Not enough coins", "OK", "");
    return;
  }
  engine::Ref<TokariPackage> self(this);
  hc->ShowMessage("Purchase Tokari", "You want buy Tokari?", "YES", "NO", [self](bool yes) {
    TokariPackage* package = self.get();
    auto* controller = HCUIManager::Instance;
    if (!yes || !package || !controller || !controller->tokariExchange) return;
    if (package->shop && package->shop->purchaseInFlight) return;
    if (package->shop) package->shop->purchaseInFlight = true;
    controller->ShowWaitingScreen(true);
    controller->tokariExchange->ExchangeTokari(std::to_string(package->index), [self](const Tokari& answer) {
      TokariPackage* p = self.get();
      auto* manager = HCUIManager::Instance;
      if (p && p->shop) p->shop->purchaseInFlight = false;
      if (!manager) return;
      manager->ShowWaitingScreen(false);
      if (answer.IsFailure()) {
        manager->ShowMessage("Failed", "Purchase failed", "OK", "");
        return;
      }
      PrefsManager::SetCoins(PendingCoins::Answered(answer.coins, answer.balance_version));
      // The coins set off from below the count-up, where the packages are.
      manager->SetTokariAnimation(answer.added_tokari, nullptr, /*skipCoinsAnimation=*/false, 0, kCoinsStartY);
      // The service's balance, not the local figure plus the gain: a gain
      // made elsewhere (another device, a reward) is then not lost.
      PrefsManager::SetTokari(answer.tokari);
      if (p && p->shop) p->shop->SendBuyBuxBuyEvent(p->rate.coins, p->rate.tokari);
    });
  });
}

}  // namespace Orvane::Common::UI
