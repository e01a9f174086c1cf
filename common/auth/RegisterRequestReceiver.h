#pragma once
#include <memory>

#include "common/api/APIDataSO.h"
#include "common/api/NetworkError.h"
#include "common/auth/AuthRegisterNetworkFormData.h"
#include "common/auth/IRegisterService.h"
#include "common/auth/RegisterRequestEventChannelSO.h"
#include "common/auth/RegisterReturnData.h"
#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"

namespace Orvane::Common::Authentication {

class UserAuthenticationToken;

// Hears the registration channel while enabled. A registration turns the
// signed-in (anonymous) account into a registered one, so it is sent with
// that account's bearer token; without one nothing is sent.
class RegisterRequestReceiver : public engine::MonoBehaviour {
 public:
  std::shared_ptr<const Orvane::Common::API::APIDataSO> apiData;
  engine::Ref<UserAuthenticationToken> authenticationToken;
  std::shared_ptr<RegisterRequestEventChannelSO> registerRequestEventChannel;
  std::unique_ptr<IRegisterService> registerService;

  engine::Event<const RegisterReturnData&> OnRegisterSuccessfulEvent;
  engine::Event<const Orvane::Common::API::NetworkError&> OnRegisterFailEvent;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnRegisterRequested(const AuthRegisterNetworkFormData& data);
};

}  // namespace Orvane::Common::Authentication
