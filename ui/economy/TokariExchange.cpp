/*
 * Posts one exchange request with the player's bearer and brings each outcome, whether a missing
 * bearer, a refusal, a network error or a success, back through one small reply function.
 */
#include "ui/economy/TokariExchange.h"

#include "common/api/NetworkError.h"
#include "engine/core/Log.h"

namespace Orvane::Common::UI {

void TokariExchange::ExchangeTokari(const std::string& packageId, std::function<void(const Tokari&)> callback) {
  auto reply = [callback](const Tokari& answer) {
    if (callback) callback(answer);
  };
  auto bearer = Bearer();
  if (!bearer) return reply(Tokari{});
  ConversionNetworkFormData form;
  form.game_id = GameId();
  // TokariPackage passes its index as text, so the package with index 2 asks for rate "2".
  form.conversion_rate_id = packageId;
  Handler().Post<ConversionNetworkFormData, ConversionReturnData>(
      TOKARI_API_ID, form,
      [reply](const ConversionReturnData& answer) {
        if (answer.error) return reply(Tokari{});
        engine::Debug::Log("Tokari exchanged: +" + std::to_string(answer.data.added_tokari));
        reply(answer.data);
      },
      [reply](const Orvane::Common::API::NetworkError&) { reply(Tokari{}); }, {{"authorization", *bearer}});
}

}  // namespace Orvane::Common::UI
