#pragma once
#include <memory>
#include <optional>
#include <string>

#include "common/api/APIDataSO.h"
#include "common/api/IPostRequestHandler.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"

namespace Orvane::Common::Authentication {
class UserAuthenticationToken;
}

namespace Orvane::Common::UI {

// What the economy's request components share: the API table, the token
// holder, and a request handler made when the component first needs one.
// Every request keeps its own callback in its answer's closure, so a second
// request sent before the first is answered never takes the first one's
// answer.
class EconomyRequester : public engine::MonoBehaviour {
 public:
  std::shared_ptr<const Orvane::Common::API::APIDataSO> apiData;
  engine::Ref<Orvane::Common::Authentication::UserAuthenticationToken> authenticationToken;
  std::unique_ptr<Orvane::Common::API::IPostRequestHandler> postRequestHandler;

  void Start() override { Handler(); }

 protected:
  Orvane::Common::API::IPostRequestHandler& Handler();
  // "Bearer " + the access token, or nullopt (logged as "IDToken not found").
  std::optional<std::string> Bearer();
  // The economy id of this game from the loaded configuration.
  static std::string GameId();
};

}  // namespace Orvane::Common::UI
