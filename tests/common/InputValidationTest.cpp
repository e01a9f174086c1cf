// What the account screens accept before anything is sent, and which channel
// each form raises.
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "ApiTestSupport.h"
#include "common/validation/AgeValidator.h"
#include "common/validation/DemoLoginValidationFeedback.h"
#include "common/validation/DemoRegistrationValidationFeedback.h"
#include "common/validation/EmailFieldValidator.h"
#include "common/validation/InputText.h"
#include "common/validation/NameValidator.h"
#include "common/validation/ParseLoginInputAndRaiseLoginEvent.h"
#include "common/validation/ParseRegisterInputAndRaiseRegisterEvent.h"
#include "common/validation/ParseResetPasswordInputAndRaiseEvent.h"
#include "common/validation/PasswordFieldValidator.h"
#include "common/validation/UsernameValidator.h"

namespace {

using namespace api_test;
using namespace Orvane::Common::Authentication;
using namespace Orvane::Common::InputValidation;

// A text as typed and whether the validator under test should accept it.
struct TextCase {
  std::string text;
  bool valid;
};

// A name has 3 to 12 characters, starts with a letter and goes on with letters or digits: "ab" is
// one short, "abcdefghijkl" has exactly 12 and one more is refused. Only plain letters count, so
// "Zoë12" fails, and the line break in "a1\n" does not pass as a third character.
TEST(InputValidation, UserNames) {
  const std::vector<TextCase> cases = {
      {"a12", true},
      {"ab", false},
      {"1abc", false},
      {"abcdefghijkl", true},
      {"abcdefghijklm", false},
      {"KimTheGreat", true},
      {"kim_01", false},
      {"kim 01", false},
      {"", false},
      {"Zoë12", false},
      {"a1\n", false},
  };
  UsernameValidator validator;
  // The validator and the published pattern state the same rule twice, so each case is put to both
  // and a change to one alone fails. regex_match demands that the whole name fits.
  const std::regex pattern(UsernameValidator::USERNAME_REGEX, std::regex::icase);
  for (const auto& c : cases) {
    EXPECT_EQ(validator.Validate(c.text), c.valid) << c.text;
    EXPECT_EQ(std::regex_match(c.text, pattern), c.valid) << "the pattern agrees: " << c.text;
  }
}

TEST(InputValidation, EmailAddressesAreFoundInsideOtherText) {
  const std::vector<TextCase> cases = {
      {"kid@school.test", true},
      {"my mail is kid@school.test thanks", true},
      {"KID@SCHOOL.TEST", true},
      {"first.last+games@mail.example.org", true},
      {"a@b.c", true},
      {"x@@a.b", false},
      {"kid@school", false},        // no dot in the domain
      {"kidschool.test", false},    // no "@"
      {"@school.test", false},      // nothing before the "@"
      {"kid@-school.test", false},  // a label starts with a letter or digit
      {"kid@school-.test", false},
      {"kid@school..test", false},
      {"kid@school.", false},
      {"kid.@school.test", false},  // the local part cannot end with a dot
      {"..@a.b", false},
      {"k@sch_ool.test", false},
      {"k@a.b-", true},
      {"", false},
  };
  EmailFieldValidator validator;
  const std::regex pattern(EmailFieldValidator::EMAIL_REGEX, std::regex::icase);
  for (const auto& c : cases) {
    EXPECT_EQ(std::regex_search(c.text, pattern), validator.Validate(c.text)) << "the pattern agrees: " << c.text;
  }
  for (const auto& c : cases) EXPECT_EQ(validator.Validate(c.text), c.valid) << c.text;
  // A long pasted text is no danger.
  EXPECT_TRUE(validator.Validate(std::string(200000, 'a') + "@school.test"));
  // The two long texts go to the validator alone. Common std::regex implementations recurse with
  // the length of the text and can run out of stack on input of this size.
  EXPECT_FALSE(validator.Validate(std::string(200000, '.')));
}

TEST(InputValidation, LengthsAndAges) {
  PasswordFieldValidator password;
  NameValidator name;
  AgeValidator age;
  // The shortest password has six characters and the shortest name three, so "12345" and "Al" are
  // each one short.
  for (const auto& c : std::vector<TextCase>{{"12345", false}, {"123456", true}, {"ääääää", true}, {"", false}})
    EXPECT_EQ(password.Validate(c.text), c.valid) << c.text;
  for (const auto& c : std::vector<TextCase>{{"Al", false}, {"Ali", true}, {"Zoë", true}})
    EXPECT_EQ(name.Validate(c.text), c.valid) << c.text;
  struct AgeCase {
    std::string text;
    std::int32_t age;
    bool valid;
  };
  // Ages from 8 to 14 are accepted, both ends included. Text that is not wholly a number gives 0,
  // as "12a" and "1 2" do, and so does 99999999999, which does not fit 32 bits. As 0 lies below
  // the range, the age check refuses such text without a separate error. A sign is read: "+9" is
  // valid, and "-9" is a number but out of range.
  const std::vector<AgeCase> ages = {{"7", 7, false},   {"8", 8, true},   {"14", 14, true},
                                     {"15", 15, false}, {"", 0, false},   {"ten", 0, false},
                                     {"12a", 0, false}, {"+9", 9, true},  {"99999999999", 0, false},
                                     {"-9", -9, false}, {"1 2", 0, false}};
  for (const auto& c : ages) {
    EXPECT_EQ(InputText::ParseAge(c.text), c.age) << c.text;
    EXPECT_EQ(age.Validate(InputText::ParseAge(c.text)), c.valid) << c.text;
  }
}

TEST(InputValidation, TrimmingRemovesSpacesAPhoneMayAdd) {
  // Only the two ends are trimmed; the space inside "a b" stays. The no-break space takes two
  // bytes in UTF-8 and the em space three, so trimming has to take off whole characters, not
  // single bytes.
  EXPECT_EQ(InputText::Trim("  kid01\t\n"), "kid01");
  EXPECT_EQ(InputText::Trim("\xC2\xA0kid01\xE2\x80\x83"), "kid01");  // no-break and em spaces
  EXPECT_EQ(InputText::Trim("a b"), "a b");
  EXPECT_EQ(InputText::Trim("   "), "");
}

// Each parser gets its input fields and its channels by hand, as a scene would wire them. The
// tests listen on the same channel objects, so what they hear is exactly what the parser raised.
class InputParsingTest : public ApiTest {
 protected:
  engine::InputField* Field(const std::string& text) {
    auto* field = world->CreateGameObject("Field")->AddComponent<engine::InputField>();
    field->SetText(text);
    return field;
  }

  std::shared_ptr<EmailPasswordLoginRequestEventChannelSO> emailChannel =
      std::make_shared<EmailPasswordLoginRequestEventChannelSO>();
  std::shared_ptr<UsernamePasswordLoginRequestEventChannelSO> usernameChannel =
      std::make_shared<UsernamePasswordLoginRequestEventChannelSO>();
  std::shared_ptr<InvalidLoginDataEventChannelSO> invalidLogin = std::make_shared<InvalidLoginDataEventChannelSO>();
  std::shared_ptr<RegisterRequestEventChannelSO> registerChannel = std::make_shared<RegisterRequestEventChannelSO>();
  std::shared_ptr<InvalidRegistrationDataEventChannelSO> invalidRegistration =
      std::make_shared<InvalidRegistrationDataEventChannelSO>();
  std::shared_ptr<ResetPasswordRequestEventChannelSO> resetChannel =
      std::make_shared<ResetPasswordRequestEventChannelSO>();
  std::shared_ptr<InvalidResetPasswordDataEventChannelSO> invalidReset =
      std::make_shared<InvalidResetPasswordDataEventChannelSO>();
};

TEST_F(InputParsingTest, TheLoginFieldIsTriedAsAnAddressFirstThenAsAUserName) {
  // The listeners of all three channels write to one string, each with its own first word, so
  // comparing that string checks the channel and the data together.
  struct Case {
    std::string login, password;
    std::string raised;  // what was heard
  };
  // Both texts are trimmed before they are checked, and the trimmed form is what gets raised.
  // "kid01" is no address but a good user name, so it goes to the second channel; with "short",
  // five characters, the user name is still reported as valid and only the password and the
  // address as not. "k@" is neither an address nor a user name.
  const std::vector<Case> cases = {
      {" kid@school.test ", "hunter22", "email kid@school.test hunter22"},
      {"kid01", " hunter22 ", "username kid01 hunter22"},
      {"kid01", "short", "invalid email:0 username:1 password:0"},
      {"k@", "hunter22", "invalid email:0 username:0 password:1"},
      {"", "", "invalid email:0 username:0 password:0"},
  };
  std::string heard;
  emailChannel->OnLoginRequested.AddListener(
      [&](const AuthEmailPasswordData& d) { heard = "email " + d.email + " " + d.password; });
  usernameChannel->OnEvent.AddListener(
      [&](const AuthUsernamePasswordData& d) { heard = "username " + d.username + " " + d.password; });
  invalidLogin->OnEvent.AddListener([&](const LoginInputValidationResult& r) {
    heard = "invalid email:" + std::to_string(r.isEmailValid) + " username:" + std::to_string(r.isUsernameValid) +
            " password:" + std::to_string(r.isPasswordValid);
  });
  for (const auto& c : cases) {
    auto* parser = world->CreateGameObject("Login")->AddComponent<ParseLoginInputAndRaiseLoginEvent>();
    parser->usernameEmailField = Field(c.login);
    parser->passwordField = Field(c.password);
    parser->emailLoginRequestEventChannel = emailChannel;
    parser->usernameLoginRequestEventChannel = usernameChannel;
    parser->invalidLoginDataChannel = invalidLogin;
    // Emptied before each case, so a parser that raises nothing cannot pass on the answer of the
    // case before.
    heard.clear();
    parser->ParseLoginDataAndRaiseEvent();
    EXPECT_EQ(heard, c.raised) << c.login;
  }
}

TEST_F(InputParsingTest, ARegistrationIsRaisedOnlyWhenAllFiveFieldsAreValid) {
  struct Case {
    std::string email, password, username, name, age;
    std::string raised;
  };
  // The digits after "invalid" stand for email, password, username, name and age, in that order.
  // "kid@school" has no dot in its domain and gives 01111; age 15 is one above the limit and gives
  // 11110. In the third case "seven" is read as age 0, so the age fails along with the three short
  // texts. The valid case ends in "//" because the game name, the referral code and the reward are
  // left empty for whoever handles the event next.
  const std::vector<Case> cases = {
      {" kid@school.test", "hunter22 ", " kid01", "Kim ", " 11 ", "register kid@school.test/hunter22/kid01/Kim/11//"},
      {"kid@school", "hunter22", "kid01", "Kim", "11", "invalid 01111"},
      {"kid@school.test", "hunt", "k", "Ki", "seven", "invalid 10000"},
      {"kid@school.test", "hunter22", "kid01", "Kim", "15", "invalid 11110"},
  };
  std::string heard;
  registerChannel->OnEvent.AddListener([&](const AuthRegisterNetworkFormData& d) {
    heard = "register " + d.email + "/" + d.password + "/" + d.username + "/" + d.name + "/" + std::to_string(d.age) +
            "/" + d.game_name + "/" + d.referral_code + d.onboarding_reward;
  });
  invalidRegistration->OnEvent.AddListener([&](const RegistrationInputValidationResult& r) {
    heard = "invalid " + std::to_string(r.isEmailValid) + std::to_string(r.isPasswordValid) +
            std::to_string(r.isUsernameValid) + std::to_string(r.isNameValid) + std::to_string(r.isAgeValid);
  });
  for (const auto& c : cases) {
    auto* parser = world->CreateGameObject("Register")->AddComponent<ParseRegisterInputAndRaiseRegisterEvent>();
    parser->emailField = Field(c.email);
    parser->passwordField = Field(c.password);
    parser->usernameEmailField = Field(c.username);
    parser->nameField = Field(c.name);
    parser->ageField = Field(c.age);
    parser->registerRequestEventChannel = registerChannel;
    parser->invalidDataChannel = invalidRegistration;
    heard.clear();
    parser->ParseRegisterDataAndRaiseEvent();
    EXPECT_EQ(heard, c.raised) << c.email;
  }
}

TEST_F(InputParsingTest, AResetIsRaisedForAValidAddress) {
  // Both attempts report into one list, so it also shows that each raises a single event and that
  // they come in order.
  std::vector<std::string> heard;
  resetChannel->OnResetPasswordRequested.AddListener(
      [&](const AuthResetPasswordPasswordData& d) { heard.push_back("reset " + d.email); });
  invalidReset->OnEvent.AddListener([&](const ResetPasswordInputValidationResult& r) {
    heard.push_back("invalid " + std::to_string(r.isEmailValid));
  });
  for (const char* email : {" kid@school.test ", "kid at school"}) {
    auto* parser = world->CreateGameObject("Reset")->AddComponent<ParseResetPasswordInputAndRaiseEvent>();
    parser->emailField = Field(email);
    parser->resetPasswordRequestEventChannel = resetChannel;
    parser->invalidResetPasswordDataChannel = invalidReset;
    parser->ParseResetPasswordDataAndRaiseEvent();
  }
  EXPECT_EQ(heard, (std::vector<std::string>{"reset kid@school.test", "invalid 0"}));
}

TEST_F(InputParsingTest, TheFeedbackListenersWriteOneLinePerProblem) {
  // The login listener's pointer is kept because the end of the test switches it off.
  auto* login =
      Make<DemoLoginValidationFeedback>([this](DemoLoginValidationFeedback& f) { f.eventChannel = invalidLogin; });
  Make<DemoRegistrationValidationFeedback>(
      [this](DemoRegistrationValidationFeedback& f) { f.eventChannel = invalidRegistration; });
  struct Case {
    std::function<void()> raise;
    std::vector<std::string> lines;
  };
  // The flags are positional. For the login the last one is the password, and either of the first
  // two is enough to avoid the username/email line. For the registration they run email, password,
  // username, name, age, as {true, true, false, true, false} shows, while the lines are written
  // with the username before the password.
  const std::vector<Case> cases = {
      {[&] {
         invalidLogin->RaiseEvent({false, false, false});
       },
       {"Login: Username/email invalid", "Login: Password invalid"}},
      {[&] {
         invalidLogin->RaiseEvent({false, true, false});
       },
       {"Login: Password invalid"}},
      {[&] {
         invalidLogin->RaiseEvent({true, false, true});
       },
       {"Login validation feedback received valid data"}},
      {[&] {
         invalidRegistration->RaiseEvent({false, false, false, false, false});
       },
       {"Registration: Email invalid", "Registration: Username invalid", "Registration: Password invalid",
        "Registration: Name invalid", "Registration: Age invalid"}},
      {[&] {
         invalidRegistration->RaiseEvent({true, true, false, true, false});
       },
       {"Registration: Username invalid", "Registration: Age invalid"}},
      {[&] {
         invalidRegistration->RaiseEvent({true, true, true, true, true});
       },
       {"Register Validation feedback received valid data"}},
  };
  for (const auto& c : cases) {
    engine::Log::ClearCapture();
    c.raise();
    // The whole captured log is compared, so an extra line fails as surely as a missing one.
    std::vector<std::string> lines;
    for (const auto& e : engine::Log::Captured()) lines.push_back(e.message);
    EXPECT_EQ(lines, c.lines);
  }
  // A disabled listener no longer hears its channel. It was the only one on the login channel, so
  // the next raise reaches nobody and the channel itself logs the warning.
  login->SetEnabled(false);
  engine::Log::ClearCapture();
  invalidLogin->RaiseEvent({});
  EXPECT_TRUE(Logged(engine::LogLevel::Warning, "A void event was raised but not invoked."));
}

}  // namespace
