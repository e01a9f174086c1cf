/*
 * Runs the create-account form from the typed fields to the service's answer. A submit checks the
 * fields one after another, stopping at the first problem, then asks for a grown-up and hands over
 * to the registration parser. The outcome comes back through listeners: the receiver reports
 * success or failure, the channel reports data the parser's validator refused. The listeners exist
 * only while the screen is enabled, and each outcome that ends an attempt also ends the waiting
 * state begun in Register.
 */
#include "ui/account/CreateAccountUI.h"

#include "common/api/NetworkError.h"
#include "common/auth/HTTPRegisterHandler.h"
#include "common/auth/RegisterRequestReceiver.h"
#include "common/auth/RegisterReturnData.h"
#include "common/validation/EmailFieldValidator.h"
#include "common/validation/InputText.h"
#include "common/validation/InvalidRegistrationDataEventChannelSO.h"
#include "common/validation/PasswordFieldValidator.h"
#include "common/validation/UsernameValidator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "ui/account/AccountFields.h"
#include "ui/account/GrownUpCheck.h"
#include "ui/account/ParseRegister.h"
#include "ui/account/RegistrationChecks.h"
#include "ui/shell/HCUIManager.h"

namespace Orvane::Common::UI {

using namespace Orvane::Common::Authentication;
using Orvane::Common::InputValidation::EmailFieldValidator;
using Orvane::Common::InputValidation::PasswordFieldValidator;
using Orvane::Common::InputValidation::UsernameValidator;

void CreateAccountUI::OnEnable() {
  for (auto* field : {usernameInput.get(), ageInput.get(), emailInput.get(), passwordInput.get(), referralInput.get()}) {
    AccountFields::Clear(field);
  }
  ClearErrors();
  AccountFields::lastMessage.clear();
  // Each listener is added with `this` as its key, which is what OnDisable uses to take it off
  // again.
  if (auto* receiver = registerRequestReceiver.get()) {
    receiver->OnRegisterSuccessfulEvent.AddListener(this, [this](const RegisterReturnData& a) { OnRegistered(a); });
    receiver->OnRegisterFailEvent.AddListener(this, [this](const API::NetworkError& e) { OnRegisterFailed(e); });
  }
  if (invalidRegisterChannel) {
    invalidRegisterChannel->OnEvent.AddListener(
        this, [this](const RegistrationInputValidationResult& r) { OnInvalidData(r); });
  }
  // The button starts out enabled, so a submit with empty fields is possible and is answered with
  // an error under the field.
  if (auto* button = submitButton.get()) button->interactable = true;
}

// Undoes the subscriptions of OnEnable, so that a hidden screen does not react to a registration
// it did not start.
void CreateAccountUI::OnDisable() {
  AccountFields::Clear(passwordInput.get());
  if (auto* receiver = registerRequestReceiver.get()) {
    receiver->OnRegisterSuccessfulEvent.RemoveListener(this);
    receiver->OnRegisterFailEvent.RemoveListener(this);
  }
  if (invalidRegisterChannel) invalidRegisterChannel->OnEvent.RemoveListener(this);
}

void CreateAccountUI::ClearErrors() {
  for (auto* text : {usernameErrorText.get(), ageErrorText.get(), emailErrorText.get(), passwordErrorText.get(),
                     referralErrorText.get()}) {
    if (!text) continue;
    text->text = "";
    // The parent object is switched along with the text, so an error's surroundings vanish with
    // it. ShowError switches the same parent on again.
    if (auto* parent = text->transform()->parent()) parent->gameObject()->SetActive(false);
  }
}

// The message is recorded in `lastMessage` before the text is looked up, so it is kept even when
// the screen has no text for that field.
void CreateAccountUI::ShowError(const engine::Ref<engine::Text>& text, const std::string& message) {
  AccountFields::lastMessage = message;
  auto* t = text.get();
  if (!t) return;
  t->text = message;
  if (auto* parent = t->transform()->parent()) parent->gameObject()->SetActive(true);
}

// Valid fields switch the button on; fields that are not yet valid leave it as it is. Age is not
// looked at here, and OnSubmit checks everything again.
void CreateAccountUI::OnTextChange() {
  const bool ready = UsernameValidator().Validate(InputText::Read(usernameInput.get())) &&
                     EmailFieldValidator().Validate(InputText::Read(emailInput.get())) &&
                     PasswordFieldValidator().Validate(InputText::Read(passwordInput.get()));
  if (auto* button = submitButton.get(); button && ready) button->interactable = true;
}

void CreateAccountUI::OnSubmit() {
  ClearErrors();
  const std::string username = InputText::Read(usernameInput.get());
  const std::string email = InputText::Read(emailInput.get());
  // The order of the checks decides which problem the child sees, since each one returns. A bad
  // user name together with a bad age shows only the user name's error.
  if (auto problem = RegistrationChecks::UsernameProblem(username)) {
    // The popup has its own wording, so the short text under the field needs the length test once
    // more to tell a wrong length from wrong characters.
    const size_t n = RegistrationChecks::Length(username);
    const bool length = n < UsernameValidator::MIN_LENGTH || n > UsernameValidator::MAX_LENGTH;
    ShowError(usernameErrorText, length ? "Length should be 3-12" : "Enter valid username");
    AccountFields::Popup(problem->title, problem->text);
    return;
  }
  // The plus test stands beside the validator because such an address is refused here even when
  // the validator would accept it.
  if (RegistrationChecks::IsWebmailPlusAddress(email) || !EmailFieldValidator().Validate(email)) {
    ShowError(emailErrorText, "Enter valid email");
    return;
  }
  if (RegistrationChecks::Length(InputText::Read(passwordInput.get())) < PasswordFieldValidator::MIN_LENGTH) {
    ShowError(passwordErrorText, "Enter valid password");
    return;
  }
  if (!RegistrationChecks::Age(InputText::Read(ageInput.get()))) {
    ShowError(ageErrorText, "Enter valid age");
    AccountFields::Popup(RegistrationChecks::kAgeTitle, RegistrationChecks::kAgeText);
    return;
  }
  auto* hc = HCUIManager::Instance;
  // Checked before the grown-up is asked, so nobody solves the sum without a connection. Without a
  // manager the check is skipped and the flow goes on.
  if (hc && !hc->IsInternetConnected()) return;
  // The answer may come after the screen is gone, so the callback holds a Ref and looks the screen
  // up again instead of capturing `this`.
  engine::Ref<CreateAccountUI> self(this);
  GrownUpCheck::Ask([self] {
    if (auto* screen = self.get()) screen->Register();
  });
}

void CreateAccountUI::Register() {
  // Waiting starts before the parser runs: if the data is refused during that call, OnInvalidData
  // can end it. Started afterwards, it would stay on.
  AccountFields::Waiting(true);
  // Must be set before the parser raises the request, so that the registration goes out under this
  // screen's id.
  HTTPRegisterHandler::SIGNUP_API_ID = HTTPRegisterHandler::CREATE_ACCOUNT_ID;
  if (auto* parser = parseRegister.get()) {
    parser->ParseRegisterDataAndRaiseEvent();
  } else {
    AccountFields::Waiting(false);
    engine::Debug::LogError("The create-account screen has no registration parser");
  }
}

void CreateAccountUI::OnRegistered(const RegisterReturnData& answer) {
  AccountFields::Waiting(false);
  // The success event only means that an answer arrived. The answer itself can still carry an
  // error, so this is tested before the screen moves on.
  if (answer.error) {
    // A taken user name and the like: the child stays here to change it.
    ShowError(usernameErrorText, answer.message);
    return;
  }
  // The name is read before the screen is hidden, while the field still holds what was registered.
  if (auto* label = usernameText.get()) label->text = InputText::Read(usernameInput.get());
  if (nextScreen) nextScreen->SetActive(true);
  gameObject()->SetActive(false);
}

void CreateAccountUI::OnRegisterFailed(const API::NetworkError& error) {
  AccountFields::Waiting(false);
  const std::string& message = error.errorPayload.message;
  ShowError(usernameErrorText, message.empty() ? "We could not reach the game's server. Please try again." : message);
}

// Unlike OnSubmit this shows every failed field at once. `lastMessage` ends up with the last one
// shown; user name and name share one error text.
void CreateAccountUI::OnInvalidData(const RegistrationInputValidationResult& result) {
  if (result.IsValid()) return;
  AccountFields::Waiting(false);
  if (!result.isUsernameValid) ShowError(usernameErrorText, "Enter valid username");
  if (!result.isEmailValid) ShowError(emailErrorText, "Enter valid email");
  if (!result.isPasswordValid) ShowError(passwordErrorText, "Enter valid password");
  if (!result.isAgeValid) ShowError(ageErrorText, "Enter valid age");
  if (!result.isNameValid) ShowError(usernameErrorText, "Enter valid username");
}

void CreateAccountUI::Back() { gameObject()->SetActive(false); }

}  // namespace Orvane::Common::UI
