/*
 * Runs the "Forgot Password?" screen, from the typed address to the neutral answer. A press on
 * Send raises the waiting overlay and starts the parser; after that an invalid address, an answer
 * or a network failure takes the overlay down again. The listener for invalid input lives only
 * while the screen is enabled.
 */
#include "ui/account/AccountRecoveryUI.h"

#include "common/validation/InvalidResetPasswordDataEventChannelSO.h"
#include "common/validation/ParseResetPasswordInputAndRaiseEvent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "ui/account/AccountFields.h"
#include "ui/shell/HCUIManager.h"

namespace Orvane::Common::UI {

using Orvane::Common::Authentication::ResetPasswordInputValidationResult;

// Undoes what an earlier visit left behind: the "Uh oh!" title, the success page or a marked
// field.
void AccountRecoveryUI::OnEnable() {
  if (auto* t = titleText.get()) t->text = "Forgot Password?";
  AccountFields::Say(detailText, "Enter your parent's e-mail address to\nreset your password");
  if (inputPopup) inputPopup->SetActive(true);
  if (successPopup) successPopup->SetActive(false);
  AccountFields::Unmark(emaillInput.get());
  if (invalidResetChannel) {
    invalidResetChannel->OnEvent.AddListener(
        this, [this](const ResetPasswordInputValidationResult& r) { OnInvalidReset(r); });
  }
}

void AccountRecoveryUI::OnDisable() {
  // Pairs with the AddListener in OnEnable; without it each reopening would add one more handler.
  if (invalidResetChannel) invalidResetChannel->OnEvent.RemoveListener(this);
}

void AccountRecoveryUI::SendEmailButtonPress() {
  auto* hc = HCUIManager::Instance;
  if (hc && !hc->IsInternetConnected()) return;
  // Raised before parsing, because a refusal that comes within the call has to find the overlay up
  // in order to lower it.
  AccountFields::Waiting(true);
  if (auto* parser = resetParser.get()) {
    parser->ParseResetPasswordDataAndRaiseEvent();
  } else {
    AccountFields::Waiting(false);
    engine::Debug::LogError("The recovery screen has no reset parser");
  }
}

void AccountRecoveryUI::OnInvalidReset(const ResetPasswordInputValidationResult& result) {
  if (result.IsValid()) {
    engine::Debug::LogWarning("Reset Password validation feedback received valid data");
    return;
  }
  AccountFields::Waiting(false);
  engine::Debug::Log("Reset Password: email invalid");
  AccountFields::Mark(emaillInput.get(), errorColor);
  AccountFields::Say(detailText, "That does not look like an e-mail address. Please check it.");
}

void AccountRecoveryUI::RequestSuccess() {
  if (inputPopup) inputPopup->SetActive(false);
  if (successPopup) successPopup->SetActive(true);
  AccountFields::Say(successText, kSentText);
  AccountFields::Waiting(false);
}

void AccountRecoveryUI::RequestFailed() {
  // The input page stays open, so the parent can press Send again.
  if (auto* t = titleText.get()) t->text = "Uh oh!";
  AccountFields::Say(detailText, kNetworkText);
  AccountFields::Waiting(false);
}

void AccountRecoveryUI::Back() { gameObject()->SetActive(false); }

}  // namespace Orvane::Common::UI
