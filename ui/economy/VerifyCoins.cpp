#include "ui/economy/VerifyCoins.h"

#include "common/api/NetworkError.h"
#include "game/content/EconomyReport.h"
#include "ui/shell/HCUIManager.h"

namespace Orvane::Common::UI {

void VerifyCoins::CalculateCoins(int levelNo, int noOfBears, bool isBoss, std::function<void(const Coin&)> callback) {
  auto fail = [callback] {
    if (callback) callback(Coin{});
  };
  auto* hc = HCUIManager::Instance;
  if (hc && !hc->IsInternetConnected()) return fail();
  auto bearer = Bearer();
  if (!bearer) return fail();
  VerifyCoinsNetworkFormData form;
  form.game_id = GameId();
  form.level_no = std::to_string(levelNo);
  form.no_of_items = std::to_string(noOfBears);
  form.is_boss_level = isBoss ? "true" : "false";
  // One id for this level end, so the service pays it once even when the
  // request reaches it twice.
  form.report_id = EconomyReport::NewReportId();
  Handler().Post<VerifyCoinsNetworkFormData, VerifyCoinsReturnData>(
      COINS_API_ID, form,
      [callback, fail](const VerifyCoinsReturnData& answer) {
        if (answer.error) return fail();
        if (callback) callback(answer.data);
      },
      [fail](const Orvane::Common::API::NetworkError&) {
        // Shows "Network Error" when the device went offline meanwhile.
        if (auto* manager = HCUIManager::Instance) manager->IsInternetConnected();
        fail();
      },
      {{"authorization", *bearer}});
}

}  // namespace Orvane::Common::UI
