/*
 * Drives the sign-in screen, opened either normally or from the first-time flow, with `isFromFTUE`
 * remembering which. A press on the button may first ask a guest to give up progress, then the
 * login parser takes over. Refused input returns through the invalid-login channel and success
 * through the manager's event. Both success and Back clear the flag and return control to the
 * first-time flow if it opened the screen.
 */
#include "ui/account/SignInUI.h"

#include "common/validation/InvalidLoginDataEventChannelSO.h"
#include "common/validation/ParseLoginInputAndRaiseLoginEvent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/InputField.h"
#include "ui/account/AccountFields.h"
#include "ui/account/AccountWipe.h"
#include "ui/onboarding/FTUEManager.h"
#include "ui/shell/HCUIManager.h"
#include "ui/shell/PopupUI.h"
#include "ui/shell/iOSBackHandler.h"

namespace Orvane::Common::UI {

using Orvane::Common::Authentication::LoginInputValidationResult;

void SignInUI::OnEnable() {
  AccountFields::Clear(emailUsernameInput.get());
  AccountFields::Clear(passwordInput.get());
  AccountFields::Say(messageText, "");
  if (invalidLoginChannel) {
    invalidLoginChannel->OnEvent.AddListener(this,
                                             [this](const LoginInputValidationResult& r) { OnInvalidLogin(r); });
  }
  if (auto* hc = HCUIManager::Instance) hc->OnLoginSuccessfulEvent.AddListener(this, [this] { OnLoginSucceeded(); });
  // In the first-time flow these objects stay hidden; ShowSignInUIFromFTUE switches them off.
  if (!isFromFTUE) {
    for (auto* go : nonFTUEObjects) go->SetActive(true);
  }
}

void SignInUI::OnDisable() {
  // A password never waits in a hidden screen.
  AccountFields::Clear(passwordInput.get());
  if (invalidLoginChannel) invalidLoginChannel->OnEvent.RemoveListener(this);
  if (auto* hc = HCUIManager::Instance) hc->OnLoginSuccessfulEvent.RemoveListener(this);
}

void SignInUI::OnSignInButtonPress() {
  auto* hc = HCUIManager::Instance;
  if (hc && !hc->IsInternetConnected()) return;
  // The question is only for a guest with something to lose. With no progress, or with an account
  // already logged in, sign-in starts at once.
  if (!AccountWipe::GuestHasProgress() || (hc && hc->isLogIn())) {
    SignIn();
    return;
  }
  // Signing in to an account replaces what the guest has on this device.
  engine::Ref<SignInUI> self(this);
  // Without a manager the question cannot be asked, so a guest with progress is not signed in.
  if (!hc) return;
  hc->ShowMessage("Sign in?",
                  "This device's coins and XP belong to a guest player. After signing in you will have your "
                  "account's coins and XP instead, and the guest's are gone.",
                  "Sign in", "Cancel", [self](bool yes) {
                    if (auto* screen = self.get(); screen && yes) screen->SignIn();
                  });
}

void SignInUI::SignIn() {
  AccountFields::Say(messageText, "");
  // Set before the parser runs, so that OnInvalidLogin can end it if the input is refused during
  // that call.
  AccountFields::Waiting(true);
  if (auto* parser = loginParser.get()) {
    parser->ParseLoginDataAndRaiseEvent();
  } else {
    AccountFields::Waiting(false);
    engine::Debug::LogError("The sign-in screen has no login parser");
  }
}

void SignInUI::OnInvalidLogin(const LoginInputValidationResult& result) {
  if (result.IsValid()) {
    engine::Debug::LogWarning("Login validation feedback received valid data");
    return;
  }
  AccountFields::Waiting(false);
  std::string message;
  // One field takes either a user name or an e-mail address, so it is wrong only when it fails as
  // both.
  if (!result.isEmailValid && !result.isUsernameValid) {
    engine::Debug::Log("Login: Username/email invalid");
    AccountFields::Mark(emailUsernameInput.get(), errorColor);
    message = "Type your user name or your parent's e-mail address.";
  }
  if (!result.isPasswordValid) {
    engine::Debug::Log("Login: Password invalid");
    AccountFields::Mark(passwordInput.get(), errorColor);
    // The space is added only after a first message, so one or two problems both read as clean
    // text.
    message += std::string(message.empty() ? "" : " ") + "The password has at least 6 characters.";
  }
  AccountFields::Say(messageText, message);
}

void SignInUI::OnLoginSucceeded() {
  if (!isFromFTUE) return;
  // Cleared before the manager is called, so one visit from the first-time flow reports its
  // success once.
  isFromFTUE = false;
  if (auto* hc = HCUIManager::Instance; hc && hc->ftueManager) hc->ftueManager->OnLoginSuccess();
}

void SignInUI::OnSignUpButtonPress() {
  if (signUpScreen) signUpScreen->SetActive(true);
  gameObject()->SetActive(false);
}

void SignInUI::OnForgotPasswordButtonPress() {
  if (recoveryScreen) recoveryScreen->SetActive(true);
}

void SignInUI::Back() {
  // The recovery screen opens without hiding this one, so the first Back closes just that and the
  // second leaves sign-in.
  if (recoveryScreen && recoveryScreen->activeSelf()) {
    recoveryScreen->SetActive(false);
    return;
  }
  gameObject()->SetActive(false);
  if (!isFromFTUE) return;
  isFromFTUE = false;
  // Brings the first-time flow's own object back, and the line below restores what
  // ShowSignInUIFromFTUE hid.
  if (auto* hc = HCUIManager::Instance; hc && hc->ftueManager) hc->ftueManager->gameObject()->SetActive(true);
  for (auto* go : nonFTUEObjects) go->SetActive(true);
}

void SignInUI::ShowSignInUIFromFTUE() {
  // The flag must be set before the screen is activated, because OnEnable reads it to decide
  // whether to show the other objects.
  isFromFTUE = true;
  gameObject()->SetActive(true);
  for (auto* go : nonFTUEObjects) go->SetActive(false);
}

void SignInUI::Update() {
  if (!iOSBackHandler::BackPressed()) return;
  auto* hc = HCUIManager::Instance;
  // Without this test one back press would be taken by the popup and also close the screen beneath
  // it.
  if (hc && hc->popupUI && hc->popupUI->isShown()) return;  // the popup takes the back action
  Back();
}

}  // namespace Orvane::Common::UI
