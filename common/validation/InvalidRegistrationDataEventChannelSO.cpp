/*
 * Hands a registration result to the channel's listeners; with no listener, the event is dropped
 * after a warning, not kept.
 */
#include "common/validation/InvalidRegistrationDataEventChannelSO.h"

#include "engine/core/Log.h"

namespace Orvane::Common::Authentication {

void InvalidRegistrationDataEventChannelSO::RaiseEvent(const RegistrationInputValidationResult& result) {
  if (OnEvent.ListenerCount() == 0) {
    engine::Log::Warning("A void event was raised but not invoked.");
    return;
  }
  OnEvent.Invoke(result);
}

}  // namespace Orvane::Common::Authentication
