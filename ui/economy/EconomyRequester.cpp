/*
 * Supplies what an economy request needs before it is posted: the handler, the authorization value
 * and the game id. The handler is made once and kept, while the token and the id are looked up
 * again on each call, so a later sign-in or configuration load is picked up.
 */
#include "ui/economy/EconomyRequester.h"

#include "common/api/NetworkRequestHandler.h"
#include "common/auth/UserAuthenticationToken.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "ui/economy/Config.h"

namespace Orvane::Common::UI {

Orvane::Common::API::IPostRequestHandler& EconomyRequester::Handler() {
  // An apiData set before the first call is used; changing it afterwards does not reach a handler
  // that already exists.
  if (!postRequestHandler) {
    if (!apiData) apiData = Orvane::Common::API::APIDataSO::FromSettings();
    postRequestHandler = std::make_unique<Orvane::Common::API::NetworkRequestHandler>(this, apiData);
  }
  return *postRequestHandler;
}

std::optional<std::string> EconomyRequester::Bearer() {
  using Orvane::Common::Authentication::UserAuthenticationToken;
  UserAuthenticationToken* holder = authenticationToken.get();
  if (!holder) holder = world().FindObjectOfType<UserAuthenticationToken>(true);
  if (!holder || holder->token().accessToken.empty()) {
    engine::Debug::LogError("IDToken not found");
    return std::nullopt;
  }
  return "Bearer " + holder->token().accessToken;
}

std::string EconomyRequester::GameId() { return Config::commonConfig.game_id.value_or(""); }

}  // namespace Orvane::Common::UI
