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
  // The callbacks of the sign-in in progress.
  std::function<void()> onLogin;
  std::function<void()> onFail;

  // Signs in anonymously unless a token is already stored (then nothing is
  // sent and neither callback comes). On success the token is stored and
  // `callback` runs; on a failure or a refusal (logged) `failed` runs.
  void AnonymousSignIn(std::function<void()> callback, std::function<void()> failed = nullptr);
};

}  // namespace Orvane::Common::Authentication
