/*
 * Carries a deletion request from the channel to the delete service and passes the outcome on
 * through two events. Awake has to run before a request arrives, because the service is then used
 * without a check. The sign-in is looked up at each request, not when the component is enabled.
 */
#include "common/auth/DeleteUserRequestReceiver.h"

#include "common/auth/HTTPDeleteAccountHandler.h"
#include "common/auth/UserAuthenticationToken.h"
#include "engine/core/Log.h"

namespace Orvane::Common::Authentication {

void DeleteUserRequestReceiver::Awake() {
  // A service set beforehand is kept; otherwise the HTTP one is built with this component as
  // owner.
  if (!deleteService) deleteService = std::make_unique<HTTPDeleteAccountHandler>(this, apiData);
}

void DeleteUserRequestReceiver::OnEnable() {
  if (deleteUserRequestEventChannel) {
    deleteUserRequestEventChannel->OnEvent.AddListener(
        this, [this](const AuthDeleteUserNetworkFormData& data) { OnDeleteRequested(data); });
  }
}

void DeleteUserRequestReceiver::OnDisable() {
  // The listener was added under `this`, so the same key removes it.
  if (deleteUserRequestEventChannel) deleteUserRequestEventChannel->OnEvent.RemoveListener(this);
}

void DeleteUserRequestReceiver::OnDeleteRequested(const AuthDeleteUserNetworkFormData& data) {
  UserAuthenticationToken* holder = authenticationToken.get();
  if (!holder || !holder->IsUserLoggedIn()) {
    engine::Log::Error("IDToken not found");
    // Whoever waits (a waiting overlay) hears it at once.
    OnDeleteUserFailEvent.Invoke(Orvane::Common::API::NetworkError::NotSignedIn());
    return;
  }
  const Orvane::Common::API::Headers header = {{"authorization", "Bearer " + holder->token().accessToken}};
  deleteService->DeleteUser(
      data, [this](const DeleteUserReturnData& response) { OnDeleteUserSuccessfulEvent.Invoke(response); },
      [this](const Orvane::Common::API::NetworkError& error) { OnDeleteUserFailEvent.Invoke(error); }, header);
}

}  // namespace Orvane::Common::Authentication
