/*
 * Runs the registration form from the button press to the answer. The button passes CheckFields,
 * then the connection test, then the grown-up question, whose callback lets Register start the
 * parser. A refusal comes back on the invalid-data channel, and OnInvalidRegistration turns it
 * into marked fields and a message. The waiting overlay spans this round trip: Register raises it,
 * and a refusal or an absent parser lowers it here. Listening is tied to visibility, so a hidden
 * screen does not react to the channel.
 */
#include "ui/account/SignUpUI.h"

#include "common/auth/HTTPRegisterHandler.h"
#include "common/validation/EmailFieldValidator.h"
#include "common/validation/InputText.h"
#include "common/validation/InvalidRegistrationDataEventChannelSO.h"
#include "common/validation/NameValidator.h"
#include "common/validation/ParseRegisterInputAndRaiseRegisterEvent.h"
#include "common/validation/PasswordFieldValidator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/InputField.h"
#include "ui/account/AccountFields.h"
#include "ui/account/GrownUpCheck.h"
#include "ui/account/RegistrationChecks.h"
#include "ui/shell/HCUIManager.h"
#include "ui/shell/PopupUI.h"
#include "ui/shell/iOSBackHandler.h"

namespace Orvane::Common::UI {

using Orvane::Common::Authentication::HTTPRegisterHandler;
using Orvane::Common::Authentication::InputText;
using Orvane::Common::Authentication::RegistrationInputValidationResult;
using Orvane::Common::InputValidation::EmailFieldValidator;
using Orvane::Common::InputValidation::NameValidator;
using Orvane::Common::InputValidation::PasswordFieldValidator;

void SignUpUI::OnEnable() {
  for (auto* field : {nameInput.get(), usernameInput.get(), emailInput.get(), passwordInput.get(), ageInput.get()}) {
    AccountFields::Clear(field);
  }
  AccountFields::Say(messageText, "");
  if (invalidRegisterChannel) {
    // Registered under this, the key that OnDisable removes by. The lambda holds a raw this, so a
    // listener left behind would call into a hidden or destroyed screen.
    invalidRegisterChannel->OnEvent.AddListener(
        this, [this](const RegistrationInputValidationResult& r) { OnInvalidRegistration(r); });
  }
}

void SignUpUI::OnDisable() {
  // Cleared on hide as well as on show, so the password does not stay in the field while the
  // screen is away; the other fields keep their text until the next OnEnable.
  AccountFields::Clear(passwordInput.get());
  if (invalidRegisterChannel) invalidRegisterChannel->OnEvent.RemoveListener(this);
}

void SignUpUI::Refuse(engine::InputField* field, const std::string& title, const std::string& message) {
  AccountFields::Mark(field, errorColor);
  AccountFields::Say(messageText, message);
  AccountFields::Popup(title, message);
}

bool SignUpUI::CheckFields() {
  const std::string name = InputText::Read(nameInput.get());
  const std::string username = InputText::Read(usernameInput.get());
  const std::string email = InputText::Read(emailInput.get());
  const std::string password = InputText::Read(passwordInput.get());
  if (RegistrationChecks::Length(name) < NameValidator::MIN_LENGTH) {
    Refuse(nameInput.get(), "Enter valid Name", "Name length should be at least 3");
    return false;
  }
  if (auto problem = RegistrationChecks::UsernameProblem(username)) {
    Refuse(usernameInput.get(), problem->title, problem->text);
    return false;
  }
  if (!RegistrationChecks::Age(InputText::Read(ageInput.get()))) {
    Refuse(ageInput.get(), RegistrationChecks::kAgeTitle, RegistrationChecks::kAgeText);
    return false;
  }
  if (!EmailFieldValidator().Validate(email)) {
    AccountFields::Mark(emailInput.get(), errorColor);
    AccountFields::Say(messageText, "Enter your parent's e-mail address");
    return false;
  }
  if (email.find('+') != std::string::npos) {
    AccountFields::Mark(emailInput.get(), errorColor);
    if (RegistrationChecks::IsWebmailPlusAddress(email)) {
      AccountFields::Popup("Enter valid email", "Enter correct formatted email");
      return false;
    }
  }
  if (RegistrationChecks::Length(password) < PasswordFieldValidator::MIN_LENGTH) {
    Refuse(passwordInput.get(), "Enter valid password", "Password length should be at least 6");
    return false;
  }
  return true;
}

void SignUpUI::OnSignUpButtonPress() {
  if (!CheckFields()) return;
  auto* hc = HCUIManager::Instance;
  if (hc && !hc->IsInternetConnected()) return;
  // The question is answered later, and the screen may be destroyed by then. The Ref gives null in
  // that case and Register is skipped, where a captured raw this would dangle.
  engine::Ref<SignUpUI> self(this);
  GrownUpCheck::Ask([self] {
    if (auto* screen = self.get()) screen->Register();
  });
}

void SignUpUI::Register() {
  HTTPRegisterHandler::SIGNUP_API_ID = HTTPRegisterHandler::SIGN_UP_ID;
  AccountFields::Say(messageText, "");
  // Raised before the parser runs, because a refusal may arrive during that call; raising it
  // afterwards would cover the screen again once OnInvalidRegistration had lowered it.
  AccountFields::Waiting(true);
  if (auto* parser = parseRegisterInputAndRaiseRegisterEvent.get()) {
    parser->ParseRegisterDataAndRaiseEvent();
  } else {
    AccountFields::Waiting(false);
    engine::Debug::LogError("The sign-up screen has no registration parser");
  }
}

void SignUpUI::OnInvalidRegistration(const RegistrationInputValidationResult& result) {
  if (result.IsValid()) {
    engine::Debug::LogWarning("Register Validation feedback received valid data");
    return;
  }
  AccountFields::Waiting(false);
  if (!result.isEmailValid) {
    engine::Debug::Log("Registration: Email invalid");
    AccountFields::Mark(emailInput.get(), errorColor);
  }
  if (!result.isUsernameValid) {
    engine::Debug::Log("Registration: Username invalid");
    // The refusal is explained by running the local check again on the field's text; if that finds
    // nothing wrong, the fixed title and text are used.
    auto problem = RegistrationChecks::UsernameProblem(InputText::Read(usernameInput.get()));
    Refuse(usernameInput.get(), problem ? problem->title : "Invalid Username",
           problem ? problem->text : "Username length should be 3-12");
    // Leaves here so that the username's own message stays; going on would overwrite it with the
    // general line below. With both username and password invalid, the password is therefore not
    // marked in this round.
    return;
  }
  if (!result.isPasswordValid) {
    engine::Debug::Log("Registration: Password invalid");
    AccountFields::Mark(passwordInput.get(), errorColor);
  }
  if (!result.isNameValid) {
    engine::Debug::Log("Registration: Name invalid");
    AccountFields::Mark(nameInput.get(), errorColor);
  }
  if (!result.isAgeValid) AccountFields::Mark(ageInput.get(), errorColor);
  AccountFields::Say(messageText, "Please check the marked fields.");
}

void SignUpUI::OnSignInButtonPress() {
  if (signInScreen) signInScreen->SetActive(true);
  gameObject()->SetActive(false);
}

void SignUpUI::Back() { gameObject()->SetActive(false); }

void SignUpUI::Update() {
  if (!iOSBackHandler::BackPressed()) return;
  auto* hc = HCUIManager::Instance;
  // An open popup gets the back key first, so one press does not close both.
  if (hc && hc->popupUI && hc->popupUI->isShown()) return;
  Back();
}

}  // namespace Orvane::Common::UI
