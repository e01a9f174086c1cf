/*
 * Turns a raised registration request into a call of the register service, and its outcome into
 * one of two events. Awake supplies the service, OnEnable and OnDisable tie the receiver to the
 * channel, and OnRegisterRequested checks the sign-in before it sends. A success passes through
 * LoginAnswer::StoreRegistered, with the token holder, before listeners hear of it.
 */
#include "common/auth/RegisterRequestReceiver.h"

#include "common/auth/HTTPRegisterHandler.h"
#include "common/auth/LoginAnswer.h"
#include "common/auth/UserAuthenticationToken.h"
#include "engine/core/Log.h"

namespace Orvane::Common::Authentication {

void RegisterRequestReceiver::Awake() {
  // A service assigned beforehand is kept, so another IRegisterService can take the place of the
  // HTTP one.
  if (!registerService) registerService = std::make_unique<HTTPRegisterHandler>(this, apiData);
}

void RegisterRequestReceiver::OnEnable() {
  if (registerRequestEventChannel) {
    registerRequestEventChannel->OnEvent.AddListener(
        this, [this](const AuthRegisterNetworkFormData& data) { OnRegisterRequested(data); });
  }
}

void RegisterRequestReceiver::OnDisable() {
  if (registerRequestEventChannel) registerRequestEventChannel->OnEvent.RemoveListener(this);
}

void RegisterRequestReceiver::OnRegisterRequested(const AuthRegisterNetworkFormData& data) {
  UserAuthenticationToken* holder = authenticationToken.get();
  if (!holder || !holder->IsUserLoggedIn()) {
    engine::Log::Error("IDToken not found");
    // Whoever waits (a waiting overlay) hears it at once.
    OnRegisterFailEvent.Invoke(Orvane::Common::API::NetworkError::NotSignedIn());
    return;
  }
  const Orvane::Common::API::Headers header = {{"authorization", "Bearer " + holder->token().accessToken}};
  // The request is const and its game name comes from apiData, so a copy is filled in; without
  // apiData the name is empty.
  AuthRegisterNetworkFormData record = data;
  record.game_name = apiData ? apiData->GameName : std::string();
  registerService->Register(
      record,
      [this](const RegisterReturnData& response) {
        OnRegisterSuccessfulEvent.Invoke(LoginAnswer::StoreRegistered(response, authenticationToken.get()));
      },
      [this](const Orvane::Common::API::NetworkError& error) { OnRegisterFailEvent.Invoke(error); }, header);
}

}  // namespace Orvane::Common::Authentication
