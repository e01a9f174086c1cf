#pragma once
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class InputField;
class Text;
}  // namespace engine

namespace Orvane::Common::Authentication {
class InvalidResetPasswordDataEventChannelSO;
class ParseResetPasswordInputAndRaiseEvent;
struct ResetPasswordInputValidationResult;
}  // namespace Orvane::Common::Authentication

namespace Orvane::Common::UI {

// "Forgot Password?": the parent's e-mail, then a message that says the same
// whether or not the address has an account (nobody can probe addresses
// with it). The app controller calls RequestSuccess or RequestFailed.
class AccountRecoveryUI : public engine::MonoBehaviour {
 public:
  static constexpr const char* kSentText =
      "If this e-mail address has an account, a message to reset the password is on its way. Please look in the "
      "inbox.";
  static constexpr const char* kNetworkText = "We could not reach the game's server. Please try again later.";

  engine::GameObject* inputPopup = nullptr;
  engine::GameObject* successPopup = nullptr;
  engine::Ref<engine::InputField> emaillInput;
  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::Text> detailText;
  engine::Ref<engine::Text> successText;
  engine::Color errorColor{1, 0.75f, 0.75f, 1};
  engine::Ref<Orvane::Common::Authentication::ParseResetPasswordInputAndRaiseEvent> resetParser;
  std::shared_ptr<Orvane::Common::Authentication::InvalidResetPasswordDataEventChannelSO> invalidResetChannel;

  void SendEmailButtonPress();
  void Back();
  // The request was answered (by a refusal too: the message is neutral).
  void RequestSuccess();
  // The request never got an answer.
  void RequestFailed();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnInvalidReset(const Orvane::Common::Authentication::ResetPasswordInputValidationResult& result);
};

}  // namespace Orvane::Common::UI
