#pragma once
#include <memory>

#include "common/api/APIDataSO.h"
#include "common/api/NetworkError.h"
#include "common/auth/AuthDeleteUserNetworkFormData.h"
#include "common/auth/DeleteUserRequestEventChannelSO.h"
#include "common/auth/DeleteUserReturnData.h"
#include "common/auth/IDeleteService.h"
#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"

namespace Orvane::Common::Authentication {

class UserAuthenticationToken;

// Hears the deletion channel while enabled and deletes the signed-in account
// (the bearer token names it). The stored token is left alone: the app
// controller logs out after a deletion.
class DeleteUserRequestReceiver : public engine::MonoBehaviour {
 public:
  std::shared_ptr<const Orvane::Common::API::APIDataSO> apiData;
  engine::Ref<UserAuthenticationToken> authenticationToken;
  std::shared_ptr<DeleteUserRequestEventChannelSO> deleteUserRequestEventChannel;
  std::unique_ptr<IDeleteService> deleteService;

  engine::Event<const DeleteUserReturnData&> OnDeleteUserSuccessfulEvent;
  engine::Event<const Orvane::Common::API::NetworkError&> OnDeleteUserFailEvent;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnDeleteRequested(const AuthDeleteUserNetworkFormData& data);
};

}  // namespace Orvane::Common::Authentication
