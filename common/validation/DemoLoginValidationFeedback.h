#pragma once
#include <memory>

#include "common/validation/InvalidLoginDataEventChannelSO.h"
#include "engine/core/MonoBehaviour.h"

namespace Orvane::Common::Authentication {

// Writes what was wrong with a login form to the log, while enabled.
class DemoLoginValidationFeedback : public engine::MonoBehaviour {
 public:
  std::shared_ptr<InvalidLoginDataEventChannelSO> eventChannel;

  void OnEnable() override;
  void OnDisable() override;

 private:
  static void Report(const LoginInputValidationResult& result);
};

}  // namespace Orvane::Common::Authentication
