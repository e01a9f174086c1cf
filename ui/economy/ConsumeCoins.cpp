/*
 * Pays for a shop item and reports the outcome through one callback, whichever route was taken.
 * DeductCoins either takes the price on the device and replies before it returns, or posts a form
 * with the bearer token and replies when the handler answers. Both routes pass through the same
 * reply closure, and failures are shaped by Refused.
 */
#include "ui/economy/ConsumeCoins.h"

#include "common/api/NetworkError.h"
#include "common/persistence/PrefsManager.h"
#include "engine/core/Log.h"
#include "ui/shell/HCUIManager.h"

namespace Orvane::Common::UI {

namespace {
const char* const kNotSignedIn = "Please sign in again.";
const char* const kNoAnswer = "The shop did not answer. Please try again.";
}  // namespace

// Leaves data at its defaults, so a refusal carries 0 coins and balance version -1. A caller must
// check error before it uses the balance.
ConsumeCoinsReturnData ConsumeCoins::Refused(const std::string& message) {
  ConsumeCoinsReturnData answer;
  answer.error = true;
  answer.message = message;
  return answer;
}

void ConsumeCoins::DeductCoins(int coins, const std::string& type, const std::string& name,
                               std::function<void(const ConsumeCoinsReturnData&)> callback) {
  using Orvane::Common::PersistentStorage::PrefsManager;
  // Holds its own copy of the callback, because an online answer can come after DeductCoins has
  // returned. An empty callback is allowed.
  auto reply = [callback](const ConsumeCoinsReturnData& answer) {
    if (callback) callback(answer);
  };
  if (HCUIManager::IsOfflineVersion) {
    if (!PrefsManager::Buy(coins)) return reply(Refused(NOT_ENOUGH_COINS));
    ConsumeCoinsReturnData answer;
    answer.message = "Purchased";
    answer.data.coins = PrefsManager::Coins();
    return reply(answer);
  }
  auto bearer = Bearer();
  // Without a token nothing is posted, and the caller hears of it within this call.
  if (!bearer) return reply(Refused(kNotSignedIn));
  ConsumeCoinsNetworkData form;
  form.game_id = GameId();
  form.deduct_coins = coins;
  form.item_type = type;
  form.item_name = name;
  Handler().Post<ConsumeCoinsNetworkData, ConsumeCoinsReturnData>(
      COINS_API_ID, form,
      [reply](const ConsumeCoinsReturnData& answer) {
        if (answer.error) return reply(Refused(answer.message));
        // Only our own summary: answers of the service stay out of the log.
        engine::Debug::Log("Coins consumed; balance " + std::to_string(answer.data.coins));
        reply(answer);
      },
      [reply](const Orvane::Common::API::NetworkError& error) {
        // The service's own words win. The stock sentence only fills in when the error payload has
        // no message.
        const std::string& message = error.errorPayload.message;
        reply(Refused(message.empty() ? kNoAnswer : message));
      },
      {{"authorization", *bearer}});
}

}  // namespace Orvane::Common::UI
