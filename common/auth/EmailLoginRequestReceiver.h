#pragma once
#include <memory>

#include "common/api/APIDataSO.h"
#include "common/api/NetworkError.h"
#include "common/auth/AuthEmailPasswordData.h"
#include "common/auth/EmailPasswordLoginRequestEventChannelSO.h"
#include "common/auth/ILoginService.h"
#include "common/auth/LoginReturnData.h"
#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"

namespace Orvane::Common::Authentication {

class UserAuthenticationToken;

// Hears the e-mail login channel while enabled, sends the login, stores the
// token of a successful one as a registered account's and re-raises the
// answer.
class EmailLoginRequestReceiver : public engine::MonoBehaviour {
 public:
  std::shared_ptr<const Orvane::Common::API::APIDataSO> apiData;
  engine::Ref<UserAuthenticationToken> authenticationToken;
  std::shared_ptr<EmailPasswordLoginRequestEventChannelSO> loginRequestEventChannel;
  std::unique_ptr<ILoginService> loginService;

  // The answer of every login that got one, also one with `error` set.
  engine::Event<const LoginReturnData&> OnLoginSuccessfullEvent;
  engine::Event<const Orvane::Common::API::NetworkError&> OnLoginFailEvent;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnLoginRequested(const AuthEmailPasswordData& data);
};

}  // namespace Orvane::Common::Authentication
