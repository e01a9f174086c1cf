/*
 * Builds the account screens, the grown-up check and the hooks through which scripts read and fill
 * them. Each account screen is a hidden canvas carrying its controller and a parser, both pointing
 * at the same input fields. A button calls the controller, the parser sends its request through a
 * channel borrowed from the manager's receivers, and refusals come back over a channel shared by
 * parser and controller. BuildAccountScreens ties it together and expects the manager's receivers
 * and first-time flow to be in place already.
 */
#include "ui/account/AccountScreens.h"

#include "common/auth/EmailLoginRequestReceiver.h"
#include "common/auth/RegisterRequestReceiver.h"
#include "common/auth/ResetPasswordRequestReceiver.h"
#include "common/auth/UsernameLoginRequestReceiver.h"
#include "common/validation/InvalidLoginDataEventChannelSO.h"
#include "common/validation/InvalidRegistrationDataEventChannelSO.h"
#include "common/validation/InvalidResetPasswordDataEventChannelSO.h"
#include "common/validation/ParseLoginInputAndRaiseLoginEvent.h"
#include "common/validation/ParseRegisterInputAndRaiseRegisterEvent.h"
#include "common/validation/ParseResetPasswordInputAndRaiseEvent.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/script/Inspector.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/content/VerificationQuestionUI.h"
#include "ui/account/AccountFields.h"
#include "ui/account/AccountRecoveryUI.h"
#include "ui/account/CreateAccountUI.h"
#include "ui/account/ParseRegister.h"
#include "ui/account/SignInUI.h"
#include "ui/account/SignUpUI.h"
#include "ui/account/UpdateOnKeyboard.h"
#include "ui/onboarding/FTUEManager.h"
#include "ui/onboarding/RewardsLocalize.h"
#include "ui/shell/HCUIManager.h"
#include "ui/shell/PopupUI.h"
#include "ui/shell/UiKit.h"

namespace Orvane::Common::UI {

using namespace Orvane::Common::Authentication;
using engine::Color;
using engine::GameObject;
using engine::InputContentType;
using engine::InputField;
using engine::Transform;
using engine::World;

namespace {

constexpr Color kBackground{0.93f, 0.96f, 1, 1};
constexpr Color kHint{0.25f, 0.25f, 0.35f, 1};
constexpr Color kError{0.75f, 0.1f, 0.1f, 1};

Transform* T(GameObject* go) { return go->transform(); }


// A screen of its own canvas above the menu and the first-time flow (which
// opens some of them), below the overlays: background, title and the
// panel that rises above the on-screen keyboard.
Transform* Screen(World& w, const std::string& name, int order, Transform* root, const std::string& title,
                  GameObject** screen) {
  // Callers get two handles: the canvas object, which carries the components and is switched on
  // and off, and the panel, under which the visible parts go. Content put directly under the
  // canvas would not move with the panel when the keyboard opens.
  auto* go = uikit::MakeCanvas(w, name, order, root)->gameObject();
  uikit::Panel(w, "Background", T(go), kBackground, true);
  auto* panel = uikit::Node(w, "Panel", T(go), {0, 0}, {1080, 1920});
  auto* lift = panel->AddComponent<UpdateOnKeyboard>();
  lift->rectTransform = engine::RectTransform::Ensure(panel);
  lift->height = 600;
  uikit::Label(w, "Title", T(panel), title, {0, 760}, {960, 120}, 68);
  // Built hidden. Code that reads the screens later relies on activeInHierarchy to tell which one
  // is open.
  go->SetActive(false);
  *screen = go;
  return T(panel);
}

// The name becomes the object's name, which is what the fill command searches for, so renaming a
// field changes what scripts must write. The caption stands 85 above the field: a field at 480 has
// its caption at 565.
InputField* Field(World& w, Transform* parent, const std::string& name, const std::string& caption, float y,
                  InputContentType type = InputContentType::Standard, int limit = 64) {
  auto* label = uikit::Label(w, name + " Caption", parent, caption, {0, y + 85}, {860, 60}, 38);
  label->alignment = engine::TextAnchor::MiddleLeft;
  label->color = kHint;
  auto* field = engine::UiFactory::CreateInputField(parent, name, "", {0, y}, {860, 100});
  field->contentType = type;
  field->characterLimit = limit;
  if (auto* text = field->textComponent.get()) text->fontSize = 44;
  // Wired for every field made here, so a field marked after a refusal turns white again once the
  // user edits it.
  AccountFields::UnmarkOnChange(field);
  return field;
}

engine::Text* Message(World& w, Transform* parent, float y) {
  auto* text = uikit::Label(w, "Account Message", parent, "", {0, y}, {940, 130}, 32);
  text->color = kError;
  return text;
}

// The controller and the parser sit on the same object and share the two input fields, so what the
// user typed is never copied between them.
SignInUI* BuildSignIn(World& w, HCUIManager* hc, Transform* root) {
  GameObject* go = nullptr;
  auto* p = Screen(w, "Sign In Screen", 81, root, "Sign in", &go);
  auto* ui = go->AddComponent<SignInUI>();
  ui->emailUsernameInput = Field(w, p, "Email", "User name or parent's e-mail", 480, InputContentType::EmailAddress, 254);
  ui->passwordInput = Field(w, p, "Password", "Password", 260, InputContentType::Password, 128);
  ui->messageText = Message(w, p, 120);
  auto* parser = go->AddComponent<ParseLoginInputAndRaiseLoginEvent>();
  parser->usernameEmailField = ui->emailUsernameInput;
  parser->passwordField = ui->passwordInput;
  parser->invalidLoginDataChannel = std::make_shared<InvalidLoginDataEventChannelSO>();
  // Parser and receiver have to hold the same channel object for a request to arrive. Without a
  // receiver the parser's channel is simply not set here, and the screen is still built.
  if (hc->emailLoginRequestReceiver) parser->emailLoginRequestEventChannel = hc->emailLoginRequestReceiver->loginRequestEventChannel;
  if (hc->usernameLoginRequestReceiver) {
    parser->usernameLoginRequestEventChannel = hc->usernameLoginRequestReceiver->loginRequestEventChannel;
  }
  ui->loginParser = parser;
  // The same channel object again, this time for refusals: it is created for the parser and handed
  // on to the controller.
  ui->invalidLoginChannel = parser->invalidLoginDataChannel;
  // The handlers keep a bare pointer to the controller. The buttons hang below the object that
  // carries it, so the two belong to one hierarchy.
  uikit::MakeButton(w, "Sign in", p, "Sign in", {0, -20}, {600, 150}, [ui] { ui->OnSignInButtonPress(); });
  uikit::MakeButton(w, "Forgot Password", p, "Forgot password?", {0, -200}, {600, 110},
                    [ui] { ui->OnForgotPasswordButtonPress(); });
  auto* signUp = uikit::MakeButton(w, "Sign up", p, "New here? Sign up", {0, -360}, {600, 110},
                                   [ui] { ui->OnSignUpButtonPress(); });
  ui->nonFTUEObjects.push_back(signUp->gameObject());
  uikit::MakeButton(w, "Back", p, "Back", {0, -760}, {400, 130}, [ui] { ui->Back(); });
  return ui;
}

// Follows the pattern of BuildSignIn with five fields, spaced 200 apart from 560 down to -240, and
// a message line below the last.
SignUpUI* BuildSignUp(World& w, HCUIManager* hc, Transform* root) {
  GameObject* go = nullptr;
  auto* p = Screen(w, "Sign Up Screen", 82, root, "Sign up", &go);
  auto* ui = go->AddComponent<SignUpUI>();
  ui->nameInput = Field(w, p, "Name", "Your first name", 560, InputContentType::Name, 64);
  // The limit of 24 is above the 12 the caption names, so a name of 15 characters reaches the
  // parser whole instead of being silently cut to 12.
  ui->usernameInput = Field(w, p, "Username", "User name (3-12 letters and numbers)", 360,
                            InputContentType::Alphanumeric, 24);
  ui->ageInput = Field(w, p, "Age", "Age", 160, InputContentType::Standard, 3);
  ui->emailInput = Field(w, p, "Email", "Your parent's e-mail address", -40, InputContentType::EmailAddress, 254);
  ui->passwordInput = Field(w, p, "Password", "Password (at least 6 characters)", -240, InputContentType::Password,
                            128);
  ui->messageText = Message(w, p, -360);
  auto* parser = go->AddComponent<ParseRegisterInputAndRaiseRegisterEvent>();
  parser->nameField = ui->nameInput;
  parser->usernameEmailField = ui->usernameInput;
  parser->ageField = ui->ageInput;
  parser->emailField = ui->emailInput;
  parser->passwordField = ui->passwordInput;
  parser->invalidDataChannel = std::make_shared<InvalidRegistrationDataEventChannelSO>();
  if (hc->registerRequestReceiver) parser->registerRequestEventChannel = hc->registerRequestReceiver->registerRequestEventChannel;
  ui->parseRegisterInputAndRaiseRegisterEvent = parser;
  ui->invalidRegisterChannel = parser->invalidDataChannel;
  uikit::MakeButton(w, "Sign up", p, "Sign up", {0, -500}, {600, 150}, [ui] { ui->OnSignUpButtonPress(); });
  uikit::MakeButton(w, "Sign in", p, "I have an account", {0, -650}, {600, 100}, [ui] { ui->OnSignInButtonPress(); });
  uikit::MakeButton(w, "Back", p, "Back", {0, -790}, {400, 110}, [ui] { ui->Back(); });
  return ui;
}

// Returns the text, but it is the holder around it that starts hidden. Setting the text alone
// therefore shows nothing; its parent has to be activated too.
engine::Text* ErrorLine(World& w, Transform* parent, float y) {
  auto* holder = uikit::Node(w, "Error", parent, {0, y}, {860, 50});
  auto* text = uikit::Label(w, "Error Text", T(holder), "", {0, 0}, {860, 50}, 32);
  text->color = kError;
  holder->SetActive(false);
  return text;
}

// Builds two screens: the form, and the welcome page that the form keeps as its nextScreen. Each
// error line stands 80 below its field, for example 480 for the user name at 560.
CreateAccountUI* BuildCreateAccount(World& w, HCUIManager* hc, Transform* root) {
  GameObject* go = nullptr;
  auto* p = Screen(w, "Create Account Screen", 83, root, "Create your account", &go);
  auto* ui = go->AddComponent<CreateAccountUI>();
  ui->usernameInput = Field(w, p, "Username", "User name (3-12 letters and numbers)", 560,
                            InputContentType::Alphanumeric, 24);
  ui->usernameErrorText = ErrorLine(w, p, 480);
  ui->ageInput = Field(w, p, "Age", "Age", 360, InputContentType::Standard, 3);
  ui->ageErrorText = ErrorLine(w, p, 280);
  ui->emailInput = Field(w, p, "Email", "Your parent's e-mail address", 160, InputContentType::EmailAddress, 254);
  ui->emailErrorText = ErrorLine(w, p, 80);
  ui->passwordInput = Field(w, p, "Password", "Password (at least 6 characters)", -40, InputContentType::Password, 128);
  ui->passwordErrorText = ErrorLine(w, p, -120);
  ui->referralInput = Field(w, p, "Referral code", "A friend's code (if you have one)", -240,
                            InputContentType::Alphanumeric, 40);
  ui->referralErrorText = ErrorLine(w, p, -320);
  // Registered under the controller, while the listener that removes the mark is registered under
  // the field, so each has its own owner. Edits to the age and the referral code do not call
  // OnTextChange.
  for (auto* field : {ui->usernameInput.get(), ui->emailInput.get(), ui->passwordInput.get()}) {
    field->onValueChanged.AddListener(ui, [ui](const std::string&) { ui->OnTextChange(); });
  }
  auto* parser = go->AddComponent<ParseRegister>();
  parser->usernameEmailField = ui->usernameInput;
  // The screen asks no name: the user name stands for it.
  parser->nameField = ui->usernameInput;
  parser->ageField = ui->ageInput;
  parser->emailField = ui->emailInput;
  parser->passwordField = ui->passwordInput;
  parser->referralField = ui->referralInput;
  // The first week's reward picked in the first-time flow goes with the
  // registration, so that the redemption gives that one: the flow copies its
  // name here, out of sight (the flow's last page showed it).
  auto* chosenReward = uikit::Label(w, "Chosen Reward", p, "", {0, -610}, {900, 60}, 36);
  chosenReward->gameObject()->SetActive(false);
  parser->onboarding_rewardText = chosenReward;
  // The link is made just once, here, so the first-time flow has to be built before the account
  // screens; otherwise nothing fills this label.
  if (hc->ftueManager && hc->ftueManager->rewardsLocalize) {
    hc->ftueManager->rewardsLocalize->selectRewardNameText.push_back(chosenReward);
  }
  parser->invalidDataChannel = std::make_shared<InvalidRegistrationDataEventChannelSO>();
  if (hc->registerRequestReceiver) parser->registerRequestEventChannel = hc->registerRequestReceiver->registerRequestEventChannel;
  ui->parseRegister = parser;
  ui->invalidRegisterChannel = parser->invalidDataChannel;
  ui->registerRequestReceiver = hc->registerRequestReceiver;
  // The controller keeps this button, unlike the others, so that it can reach it later.
  ui->submitButton = uikit::MakeButton(w, "Submit", p, "Create account", {0, -460}, {600, 150}, [ui] { ui->OnSubmit(); });
  uikit::MakeButton(w, "Back", p, "Back", {0, -760}, {400, 120}, [ui] { ui->Back(); });

  // The page after a registration: a welcome with the new user name.
  GameObject* welcome = nullptr;
  // A canvas of its own under the root, not a child of the form, so it can stay visible after the
  // form is hidden. Its order of 84 puts it above the form's 83.
  auto* wp = Screen(w, "Welcome Screen", 84, root, "Welcome!", &welcome);
  ui->usernameText = uikit::Label(w, "Welcome Username", wp, "", {0, 400}, {900, 120}, 64);
  uikit::Label(w, "Welcome Text", wp, "Your account is ready. Your coins and XP are saved with it.", {0, 200},
               {900, 200}, 44);
  auto* welcomeGo = welcome;
  uikit::MakeButton(w, "Play", wp, "Let's play", {0, -200}, {600, 160}, [welcomeGo] {
    welcomeGo->SetActive(false);
    // Looks the manager up at the press instead of capturing the one from the build. The flow is
    // ended only while it is showing; a player who registered from elsewhere just sees the page
    // close.
    if (auto* hc2 = HCUIManager::Instance; hc2 && hc2->ftueManager && hc2->ftueManager->IsShown()) {
      hc2->ftueManager->OnEnd();
    }
  });
  ui->nextScreen = welcome;
  return ui;
}

// Two pages share one panel, and AccountRecoveryUI switches between them. The screen's own title
// is left blank because each page brings its title along.
AccountRecoveryUI* BuildRecovery(World& w, HCUIManager* hc, Transform* root) {
  GameObject* go = nullptr;
  auto* p = Screen(w, "Recovery Screen", 85, root, "", &go);
  auto* ui = go->AddComponent<AccountRecoveryUI>();
  auto* input = uikit::Node(w, "Input Popup", p, {0, 0}, {1080, 1200});
  ui->titleText = uikit::Label(w, "Recovery Title", T(input), "Forgot Password?", {0, 450}, {900, 110}, 60);
  ui->detailText = uikit::Label(w, "Recovery Detail", T(input), "", {0, 300}, {900, 160}, 40);
  ui->emaillInput = Field(w, T(input), "Email", "Parent's e-mail address", 80, InputContentType::EmailAddress, 254);
  uikit::MakeButton(w, "Send", T(input), "Send", {0, -120}, {500, 140}, [ui] { ui->SendEmailButtonPress(); });
  ui->inputPopup = input;
  auto* success = uikit::Node(w, "Success Popup", p, {0, 0}, {1080, 1200});
  uikit::Label(w, "Success Title", T(success), "Look in the inbox", {0, 450}, {900, 110}, 60);
  ui->successText = uikit::Label(w, "Success Text", T(success), "", {0, 250}, {900, 260}, 40);
  success->SetActive(false);
  ui->successPopup = success;
  // Placed on the panel and not on either page, so it stays usable both before and after the
  // request.
  uikit::MakeButton(w, "Back", p, "Back", {0, -760}, {400, 130}, [ui] { ui->Back(); });
  auto* parser = go->AddComponent<ParseResetPasswordInputAndRaiseEvent>();
  parser->emailField = ui->emaillInput;
  parser->invalidResetPasswordDataChannel = std::make_shared<InvalidResetPasswordDataEventChannelSO>();
  if (hc->resetPasswordRequestReceiver) {
    parser->resetPasswordRequestEventChannel = hc->resetPasswordRequestReceiver->resetPasswordRequestEventChannel;
  }
  ui->resetParser = parser;
  ui->invalidResetChannel = parser->invalidResetPasswordDataChannel;
  return ui;
}

// Order 98 puts the check above the account screens at 81 to 85. Nothing is returned, so the
// inspector finds the gate by its component type.
void BuildGate(World& w, Transform* root) {
  auto* go = uikit::MakeCanvas(w, "Grown-up Check", 98, root)->gameObject();
  uikit::Panel(w, "Shade", T(go), Color{0, 0, 0, 0.7f}, true);
  auto* box = uikit::Node(w, "Box", T(go), {0, 100}, {940, 900});
  box->AddComponent<engine::Image>();
  auto* gate = go->AddComponent<VerificationQuestionUI>();
  uikit::Label(w, "Gate Title", T(box), "Ask a grown-up", {0, 350}, {860, 100}, 56);
  uikit::Label(w, "Gate Text", T(box), "A parent answers this sum to go on:", {0, 240}, {860, 80}, 38);
  gate->questionText = uikit::Label(w, "Gate Question", T(box), "", {0, 120}, {860, 110}, 64);
  // Made directly and not through Field, since it needs no caption and its error is a separate
  // line instead of a tinted background.
  gate->answerInput = engine::UiFactory::CreateInputField(T(box), "Answer", "", {0, -20}, {400, 110});
  gate->answerInput->contentType = InputContentType::IntegerNumber;
  if (auto* background = gate->answerInput->targetGraphic.get()) background->color = Color{0.88f, 0.92f, 1, 1};
  if (auto* shown = gate->answerInput->textComponent.get()) shown->fontSize = 56;
  // Three characters leave room for answers up to 999; a question with a larger sum could not be
  // answered.
  gate->answerInput->characterLimit = 3;
  auto* error = uikit::Label(w, "Gate Error", T(box), "That is not right. Please try again.", {0, -120},
                             {860, 70}, 36);
  error->color = kError;
  // The gate holds the object and not the text, because the wording is fixed and only its
  // visibility changes.
  gate->errorText = error->gameObject();
  gate->errorText->SetActive(false);
  uikit::MakeButton(w, "Check", T(box), "Check", {-200, -300}, {340, 130}, [gate] { gate->OnNextButtonPress(); });
  uikit::MakeButton(w, "Not now", T(box), "Not now", {200, -300}, {340, 130}, [gate] { gate->Back(); });
  go->SetActive(false);
}

// ---- inspector and script ------------------------------------------------

using Json = engine::Inspector::Json;

// Names the one screen to report when several are open, or gives null when none is. With recovery
// opened over sign-in both are active, and the order of the list makes the answer "recovery".
Json AccountScreen() {
  auto* hc = HCUIManager::Instance;
  if (!hc) return Json(nullptr);
  struct Named {
    engine::Component* screen;
    const char* name;
  };
  // The topmost first: recovery opens over sign-in.
  const Named screens[] = {{hc->accountRecoveryUI, "recovery"},
                           {hc->createAccountUI, "create-account"},
                           {hc->signUpUI, "sign-up"},
                           {hc->signInUI, "sign-in"}};
  for (const auto& s : screens) {
    // Asks for activity in the whole hierarchy, so a screen under a hidden parent does not count
    // as open.
    if (s.screen && s.screen->gameObject()->activeInHierarchy()) return Json(s.name);
  }
  // The welcome page has no controller of its own and is found by name, which has to match the one
  // used in BuildCreateAccount. It is looked for last, so a form that is still open is reported
  // first.
  if (auto* welcome = engine::World::current() ? engine::World::current()->Find("Welcome Screen") : nullptr;
      welcome && welcome->activeInHierarchy()) {
    return Json("welcome");
  }
  return Json(nullptr);
}

// An open popup wins, since it covers the screen's own line. Otherwise the last message is given,
// and that text can outlast the screen or popup that showed it; scripts should read the screen
// name along with it.
Json AccountMessage() {
  auto* hc = HCUIManager::Instance;
  if (hc && hc->popupUI && hc->popupUI->isShown() && hc->popupUI->messageText) {
    return Json(hc->popupUI->messageText->text);
  }
  return Json(AccountFields::lastMessage);
}

Json Gate() {
  Json gate = Json::object();
  auto* w = engine::World::current();
  auto* check = w ? w->FindObjectOfType<VerificationQuestionUI>(true) : nullptr;
  gate["shown"] = check && check->gameObject()->activeInHierarchy();
  // The question is given whenever the gate is found, even while it is hidden, so a script should
  // look at "shown" before it answers.
  gate["question"] = check && check->questionText ? Json(check->questionText->text) : Json(nullptr);
  return gate;
}

// Puts text into a visible field by object name; leaving TEXT out empties the field.
engine::ScriptResult Fill(engine::ScriptRunner& r, const std::vector<engine::ScriptArg>& a) {
  if (a.size() < 1) return engine::ScriptResult::Invalid("usage: fill FIELD [TEXT]");
  auto* w = engine::World::current();
  if (!w) return engine::ScriptResult::Fail("no world is running");
  const std::string text = a.size() > 1 ? a[1].text : std::string();
  // The newest shown field of that name: a screen opened over another (the
  // recovery over the sign-in) was built after it.
  const auto& objects = w->objects();
  // Walks from the newest object back. Sign-in and recovery both have a field named "Email", so
  // with both open "fill Email" reaches the recovery one.
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
    const auto& go = *it;
    // Objects waiting to be destroyed are still in the list and have to be passed over. One that
    // has the right name but no input field does not end the search either.
    if (go->destroyPending() || go->name != a[0].text || !go->activeInHierarchy()) continue;
    if (auto* field = go->GetComponent<InputField>()) {
      field->SetText(text);
      // Runs one frame before reporting success, so the script's next command meets a world that
      // has already moved on with the new text.
      r.RunFrame();
      return engine::ScriptResult::Ok();
    }
  }
  return engine::ScriptResult::Fail("fill " + a[0].text + ": no shown text field has that name");
}

}  // namespace

// Builds the four screens before linking them, because sign-in and sign-up point at each other and
// neither order of building would have both objects ready. The order also matters to Fill, which
// prefers later objects: recovery has to come after sign-in. The manager must not be null, and
// what it lacks at this moment is not connected later by this code.
void BuildAccountScreens(World& w, HCUIManager* hc, Transform* root) {
  hc->signInUI = BuildSignIn(w, hc, root);
  hc->signUpUI = BuildSignUp(w, hc, root);
  hc->createAccountUI = BuildCreateAccount(w, hc, root);
  hc->accountRecoveryUI = BuildRecovery(w, hc, root);
  hc->signInUI->signUpScreen = hc->signUpUI->gameObject();
  hc->signInUI->recoveryScreen = hc->accountRecoveryUI->gameObject();
  hc->signUpUI->signInScreen = hc->signInUI->gameObject();
  BuildGate(w, root);

  // The values are worked out when the handler is called, not here, so each answer reflects the
  // screens as they are then.
  engine::Inspector::Register("account", [] {
    Json account = Json::object();
    account["screen"] = AccountScreen();
    account["message"] = AccountMessage();
    return account;
  });
  engine::Inspector::Register("gate", Gate);
  engine::ScriptRunner::RegisterCommand("fill", Fill);
}

}  // namespace Orvane::Common::UI
