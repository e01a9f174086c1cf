#pragma once
#include <memory>

#include "common/validation/InvalidRegistrationDataEventChannelSO.h"
#include "engine/core/MonoBehaviour.h"

namespace Orvane::Common::Authentication {

// Writes what was wrong with a registration form to the log, while enabled.
class DemoRegistrationValidationFeedback : public engine::MonoBehaviour {
 public:
  std::shared_ptr<InvalidRegistrationDataEventChannelSO> eventChannel;

  void OnEnable() override;
  void OnDisable() override;

 private:
  static void Report(const RegistrationInputValidationResult& result);
};

}  // namespace Orvane::Common::Authentication
