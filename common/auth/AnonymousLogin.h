#pragma once
#include <functional>
#include <memory>

#include "common/api/APIDataSO.h"
#include "common/auth/IAnonymousILoginService.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"

namespace Orvane::Common::Authentication {

class UserAuthenticationToken;

// The first sign-in of a new player: an anonymous account, so the player can
// play and earn before registering. The app controller calls it directly.
class AnonymousLogin : public engine::MonoBehaviour {
 public:
  std::shared_ptr<const Orvane::Common::API::APIDataSO> apiData;
  engine::Ref<UserAuthenticationToken> authenticationToken;
  std::unique_ptr<IAnonymousILoginService> loginAuthentication;
  // The callback of the sign-in in progress.
  std::function<void()> onLogin;

  // Signs in anonymously unless a token is already stored (then nothing is
  // sent and `callback` does not come). On success the token is stored and
  // `callback` runs; a failure or a refusal is only logged.
  void AnonymousSignIn(std::function<void()> callback);
};

}  // namespace Orvane::Common::Authentication
