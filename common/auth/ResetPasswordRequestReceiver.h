/*
 * Declares the component that links a reset request channel to a reset service and reports the
 * outcome through two events, one for an answer and one for a network error.
 */
#pragma once
#include <memory>

#include "common/api/APIDataSO.h"
#include "common/api/NetworkError.h"
#include "common/auth/AuthResetPasswordPasswordData.h"
#include "common/auth/IResetPasswordService.h"
#include "common/auth/ResetPasswordRequestEventChannelSO.h"
#include "common/auth/ResetPasswordReturnData.h"
#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"

namespace Orvane::Common::Authentication {

// Hears the reset channel while enabled and asks for a reset message. It
// stores nothing.
class ResetPasswordRequestReceiver : public engine::MonoBehaviour {
 public:
  std::shared_ptr<const Orvane::Common::API::APIDataSO> apiData;
  // May be null, and then enabling adds no listener. Do not swap it while enabled: OnDisable
  // removes the listener from the channel that is set at that moment.
  std::shared_ptr<ResetPasswordRequestEventChannelSO> resetPasswordRequestEventChannel;
  // One set before Awake is kept; otherwise Awake makes the HTTP handler.
  std::unique_ptr<IResetPasswordService> resetPasswordService;

  // The answer is passed on without a look at its `error` flag.
  engine::Event<const ResetPasswordReturnData&> OnResetPasswordSuccessfullEvent;
  engine::Event<const Orvane::Common::API::NetworkError&> OnResetPasswordFailEvent;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnResetPasswordRequested(const AuthResetPasswordPasswordData& data);
};

}  // namespace Orvane::Common::Authentication
