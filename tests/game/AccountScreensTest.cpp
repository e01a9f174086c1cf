// The account screens in the menu scene: what they check before anything is
// sent, where a registration goes, and what the app controller makes of the
// answers (a refusal keeps the screen; a login takes the account's coins).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "common/analytics/EventsManager.h"
#include "common/auth/AuthenticationToken.h"
#include "common/auth/HTTPRegisterHandler.h"
#include "common/auth/UserAuthenticationToken.h"
#include "common/persistence/PrefsManager.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/TouchScreenKeyboard.h"
#include "engine/script/Inspector.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/web/ScriptedTransport.h"
#include "engine/web/WebSystem.h"
#include "game/content/VerificationQuestionUI.h"
#include "tests/game/ShellTestSupport.h"
#include "ui/account/AccountFields.h"
#include "ui/account/CreateAccountUI.h"
#include "ui/account/ProfileItems.h"
#include "ui/account/SignInUI.h"
#include "ui/account/SignUpUI.h"
#include "ui/account/UpdateOnKeyboard.h"
#include "ui/economy/Config.h"
#include "ui/profile/ProfileAPI.h"
#include "ui/profile/ProfileUI.h"
#include "ui/shell/PopupUI.h"

namespace {

using Answer = engine::ScriptedTransport::Answer;
using Orvane::Common::Authentication::HTTPRegisterHandler;
using Orvane::Common::PersistentStorage::PrefsManager;
using Orvane::Common::UI::AccountFields;
using Orvane::Common::UI::HCUIManager;

// Drives the account and profile screens through typed fields and clicks, against a scripted
// transport that hands out queued answers and records what was sent. A typical test queues an
// answer, clicks, passes the grown-up check where it is asked and runs a few frames for the answer
// to be handled. It then reads the popup, the inspector snapshot, the token and the saved
// preferences. The fixture starts as a guest with access token a-1, so a later a-1 or a-2 tells
// whether an answer was accepted. The keyboard test at the end uses a bare world instead.
constexpr const char* kSignUpUrl = "http://127.0.0.1:8470/v1/auth/signup";
constexpr const char* kCreateUrl = "http://127.0.0.1:8470/v3/auth/sign-up";
constexpr const char* kSignInUrl = "http://127.0.0.1:8470/v1/auth/signin";
constexpr const char* kProfileUrl = "http://127.0.0.1:8470/v1/profile/get-profile-details";
constexpr const char* kTokens =
    R"({"error":false,"message":"ok","data":{"refreshToken":"r-2","accessToken":"a-2","expirationTime":3600}})";

class AccountScreensTest : public shell_test::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // Installed before the menu opens, so that requests the menu sends on its own reach the script
    // as well.
    transport = std::make_shared<engine::ScriptedTransport>();
    engine::WebSystem::SetTransport(transport);
    // Fixes the reported connection, so the outcome does not depend on the network of the machine
    // running the tests.
    engine::Application::SetReachabilityOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    EnterMenu();
    // A guest signed in anonymously; the online edition from here on.
    Orvane::Common::Authentication::AuthenticationToken guest;
    guest.accessToken = "a-1";
    guest.refreshToken = "r-1";
    hc()->userAuthenticationToken->Store(guest);
    HCUIManager::IsOfflineVersion = false;
  }

  // Finds the field by object name among the active objects, so screens may share a name such as
  // "Email". Objects of that name without an InputField are passed over. If two such fields are
  // shown at once, the first in the world's order gets the text, so one screen has to be hidden
  // before the next is filled.
  void Fill(const std::string& field, const std::string& text) {
    for (const auto& go : world->objects()) {
      if (go->name != field || !go->activeInHierarchy()) continue;
      if (auto* input = go->GetComponent<engine::InputField>()) {
        input->SetText(text);
        return;
      }
    }
    ADD_FAILURE() << "no shown field " << field;
  }
  // The grown-up check, answered right.
  void PassGate() {
    // The right answer is read from the gate itself, so the question may differ from run to run. A
    // failed ASSERT leaves just this helper; the calling test goes on.
    auto* gate = world->FindObjectOfType<VerificationQuestionUI>(true);
    ASSERT_TRUE(gate && gate->gameObject()->activeInHierarchy()) << "the grown-up check is asked";
    Fill("Answer", std::to_string(gate->answer));
    Click("Check");
  }
  // Returns an empty string when no popup is up, so comparing with a title also proves that one is
  // shown.
  std::string PopupTitle() const {
    auto* popup = hc()->popupUI;
    return popup->isShown() ? popup->titleText->text : "";
  }
  std::string PopupText() const {
    auto* popup = hc()->popupUI;
    return popup->isShown() ? popup->messageText->text : "";
  }
  void ClosePopup() {
    if (hc()->popupUI->isShown()) Click("OK");
  }
  // The account requests sent (the menu also reports XP).
  std::vector<engine::TransportRequest> AuthRequests() const {
    // Keeps the order of sending and counts from the start of the test, so an index stays valid as
    // more requests follow. Profile requests have no "/auth/" in their path and are left out.
    std::vector<engine::TransportRequest> sent;
    for (const auto& r : transport->requests()) {
      if (r.url.find("/auth/") != std::string::npos) sent.push_back(r);
    }
    return sent;
  }
  // Takes a new snapshot at each call, so a value read after more frames is current.
  engine::Inspector::Json Account() { return engine::Inspector::Snapshot()["account"]; }

  void OpenSignUp(const std::string& name, const std::string& username, const std::string& age,
                  const std::string& email, const std::string& password) {
    // The frame between showing and typing lets Start run on the newly woken components, so it
    // cannot overwrite the text. All five fields are rewritten, which lets a test call this again
    // on a screen that is already open.
    hc()->signUpUI->gameObject()->SetActive(true);
    Frames(1);
    Fill("Name", name);
    Fill("Username", username);
    Fill("Age", age);
    Fill("Email", email);
    Fill("Password", password);
  }

  std::shared_ptr<engine::ScriptedTransport> transport;
};

TEST_F(AccountScreensTest, SignUpChecksEachFieldInTurnAndSaysAtLeast) {
  // The first row breaks all five fields and must report the name, which fixes where the checks
  // begin. Each later row breaks one field and keeps the others valid: the username has 13
  // characters against a limit of 12, and "five5" has 5 against a minimum of 6.
  struct Case {
    const char* what;
    std::string name, username, age, email, password;
    std::string title, text;
  } cases[] = {
      {"a 2-letter name", "Al", "7up", "x", "bad", "1", "Enter valid Name", "Name length should be at least 3"},
      {"13 characters", "Sam", "abcdefghijklm", "10", "p@example.org", "secret1", "Enter valid Username",
       "Username length should be 3-12"},
      {"a leading digit", "Sam", "7racer", "10", "p@example.org", "secret1", "Invalid Username",
       "Username must start with letter and should consist of letters (a-z) and numbers only."},
      {"a letters-only age", "Sam", "Racer7", "ten", "p@example.org", "secret1", "Enter valid Age",
       "Glyph Dash is designed for children between the ages of 8-14!"},
      {"a + address at a webmail", "Sam", "Racer7", "10", "p+kid@gmail.com", "secret1", "Enter valid email",
       "Enter correct formatted email"},
      {"a 5-letter password", "Sam", "Racer7", "10", "p@example.org", "five5", "Enter valid password",
       "Password length should be at least 6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OpenSignUp(c.name, c.username, c.age, c.email, c.password);
    Click("Sign up");
    EXPECT_EQ(PopupTitle(), c.title);
    EXPECT_EQ(PopupText(), c.text);
    // The message has to appear in the snapshot as well as in the popup.
    EXPECT_EQ(Account()["message"], c.text);
    EXPECT_TRUE(AuthRequests().empty()) << "nothing is sent";
    // A popup left open would be read as the answer to the next row.
    ClosePopup();
  }
}

TEST_F(AccountScreensTest, ARegistrationGoesWhereItsScreenSaysAndARefusalKeepsTheScreen) {
  // The create-account screen first ("+" at another provider is fine).
  hc()->createAccountUI->gameObject()->SetActive(true);
  Frames(1);
  EXPECT_EQ(Account()["screen"], "create-account");
  Fill("Username", "Racer7");
  Fill("Age", "ten");
  Fill("Email", "parent+kids@example.org");
  Fill("Password", "secret1");
  Click("Submit");
  EXPECT_EQ(PopupTitle(), "Enter valid Age") << "a letters-only age on this screen too";
  ClosePopup();
  Fill("Age", "10");
  // Typed with spaces around it and in lower case: the spaces must go, while the letters keep
  // their case in the request.
  Fill("Referral code", "  gd12345678 ");
  // Just this screen's address has an answer queued, and it is a refusal, so the guest's sign-in
  // has to come through unchanged.
  transport->EnqueuePost(kCreateUrl,
                         Answer::Json(R"({"error":true,"message":"Somebody already has that user name."})"));
  Click("Submit");
  // The grown-up check comes after the field checks, which is why the rejected age above never
  // reached it. The request leaves once it is passed.
  PassGate();
  Frames(3);
  ASSERT_EQ(AuthRequests().size(), 1u);
  EXPECT_EQ(AuthRequests()[0].url, kCreateUrl);
  // The closing & pins the end of the value, so a space left after the code would make the search
  // fail.
  EXPECT_NE(AuthRequests()[0].body.find("referral_code=gd12345678&"), std::string::npos)
      << "the code goes without the spaces around it: " << AuthRequests()[0].body;
  // In a form body a bare + reads as a space, so it has to travel as %2B, or the account would get
  // another address.
  EXPECT_NE(AuthRequests()[0].body.find("email=parent%2Bkids%40example.org"), std::string::npos);
  EXPECT_EQ(Account()["screen"], "create-account") << "a refusal keeps the screen";
  EXPECT_EQ(hc()->userAuthenticationToken->token().accessToken, "a-1") << "nothing stored";
  // The waiting screen has to go after a refusal too, or the player could not correct the form.
  EXPECT_FALSE(hc()->waitingScreen->activeSelf());
  ClosePopup();
  // Both screens have fields named "Username", "Age", "Email" and "Password", and Fill takes the
  // first one shown, so this one is hidden first.
  hc()->createAccountUI->gameObject()->SetActive(false);

  // Then the sign-up screen: "auth-signup" again.
  PrefsManager::SetCoins(35);
  OpenSignUp("Sam", "Racer7", "10", "p@example.org", "secret1");
  transport->EnqueuePost(kSignUpUrl, Answer::Json(kTokens));
  // An accepted registration is followed by a request for the profile, so both answers are queued
  // before the click and more frames are run than for a refusal.
  transport->EnqueueGet(kProfileUrl, Answer::Json(R"({"error":false,"message":"","data":{"userId":"u1",
      "username":"Racer7","orvanes":4,"coinsList":{"Sprintvale_coins":0}}})"));
  Click("Sign up");
  PassGate();
  Frames(6);
  ASSERT_GE(AuthRequests().size(), 2u);
  // Index 1, because the refused registration still counts as request 0.
  EXPECT_EQ(AuthRequests()[1].url, kSignUpUrl);
  // The id is static and outlives a screen. Using the create-account screen first would reveal a
  // value it had left behind.
  EXPECT_EQ(HTTPRegisterHandler::SIGNUP_API_ID, "auth-signup");
  EXPECT_EQ(hc()->userAuthenticationToken->token().accessToken, "a-2");
  EXPECT_TRUE(hc()->isLogIn());
}

TEST_F(AccountScreensTest, AnAcceptanceWithoutTokensIsAFailureAndKeepsTheStoredSignIn) {
  OpenSignUp("Sam", "Racer7", "10", "p@example.org", "secret1");
  // Reports success but carries no data object, so there are no tokens to store. Success must be
  // judged by the tokens as well as by the error flag, or the guest's sign-in would be lost.
  transport->EnqueuePost(kSignUpUrl, Answer::Json(R"({"error":false,"message":"ok"})"));
  Click("Sign up");
  PassGate();
  Frames(3);
  EXPECT_EQ(hc()->userAuthenticationToken->token().accessToken, "a-1");
  EXPECT_EQ(PopupTitle(), "Registration Failed");
  EXPECT_EQ(Account()["screen"], "sign-up");
  EXPECT_FALSE(hc()->waitingScreen->activeSelf());
}

TEST_F(AccountScreensTest, ALoginTakesTheAccountsCoinsAndItemsAfterTheGuestWasWarned) {
  // The game's name selects its entries in the profile answer: the key for the coins is built from
  // it, and the items are listed under it.
  Orvane::Common::UI::Config::commonConfig.game_name = "Sprintvale";
  // These are the coins the guest stands to lose. The final 410 shows that the account's balance
  // replaces them; adding would give 445.
  PrefsManager::SetCoins(35);
  hc()->signInUI->gameObject()->SetActive(true);
  Frames(1);
  Fill("Email", "Racer7");
  Fill("Password", "secret1");
  Click("Sign in");
  EXPECT_EQ(PopupTitle(), "Sign in?") << "the guest hears what it gives up";
  EXPECT_TRUE(AuthRequests().empty());
  // Queued after the first click, which opens the warning and sends nothing. The request leaves
  // when the warning is confirmed.
  transport->EnqueuePost(kSignInUrl, Answer::Json(kTokens));
  transport->EnqueueGet(kProfileUrl, Answer::Json(R"({"error":false,"message":"","data":{"userId":"u1",
      "username":"Racer7","orvanes":9,"coinsList":{"Sprintvale_coins":410},
      "items":{"Sprintvale":{"owned":[{"type":"skin","name":"Snow Bear"},{"type":"Hat","name":"Cap"},
      {"type":"skin","name":"Chocolate Bear"}],"powerUps":{"Shield":2}}}}})"));
  Click("OK");  // the popup says "Sign in"
  Frames(6);
  ASSERT_GE(AuthRequests().size(), 1u);
  // The "Email" field takes a user name too; the name then travels as username and email stays
  // empty.
  EXPECT_NE(AuthRequests()[0].body.find("email=&username=Racer7"), std::string::npos);
  EXPECT_EQ(PrefsManager::Coins(), 410) << "the account's coins, from its coinsList";
  // The balance arrives under the key "orvanes" and is stored as Tokari.
  EXPECT_EQ(PrefsManager::Tokari(), 9);
  // and its items, wearing what it bought last of each kind
  EXPECT_TRUE(PrefsManager::GetSkin("Snow Bear"));
  EXPECT_TRUE(PrefsManager::GetSkin("Chocolate Bear"));
  EXPECT_TRUE(PrefsManager::GetAccessory("Cap"));
  // The order of the owned list decides: Chocolate Bear stands after Snow Bear and is worn, and
  // Cap is the sole entry of type Hat.
  EXPECT_EQ(PrefsManager::GetSelectedSkin(), "Chocolate Bear");
  EXPECT_EQ(PrefsManager::GetSelectedAccessory("Hat", ""), "Cap");
  EXPECT_EQ(PrefsManager::GetInt("Shield", 0), 2);
}

TEST_F(AccountScreensTest, TheProfilesItemsKeepWhatThisDeviceBoughtAndIgnoreWhatIsMalformed) {
  using Orvane::Common::UI::ProfileItems;
  // Bought here while the service did not hear of it: kept.
  PrefsManager::SetSkin("Mint Bear");
  PrefsManager::SetSelectedSkin("Mint Bear");
  // Three on the device against one in the profile; Turbo Boots below is the opposite case, none
  // against two.
  PrefsManager::SetValue("Shield", 3);
  // The broken entries lack a name, have a number as type or are a bare string. They stand between
  // valid ones, so Shades being owned at the end proves that skipping one does not stop the loop.
  const auto data = engine::json::Json::parse(R"({"items":{"Sprintvale":{
      "owned":[{"type":"skin","name":"Chocolate Bear"},{"type":"skin"},{"type":7,"name":"Cap"},"Crown",
               {"type":"Glasses","name":"Shades"}],
      "powerUps":{"Shield":1,"Turbo Boots":2,"Bad":"x"}},
      "Other Game":{"owned":[{"type":"skin","name":"Sky Bear"}]}}})");
  // With false, items are added but the selection is left alone; otherwise the newly added
  // Chocolate Bear could replace Mint Bear.
  ProfileItems::Apply(data, "Sprintvale", false);
  EXPECT_TRUE(PrefsManager::GetSkin("Mint Bear"));
  EXPECT_TRUE(PrefsManager::GetSkin("Chocolate Bear"));
  EXPECT_TRUE(PrefsManager::GetAccessory("Shades"));
  EXPECT_FALSE(PrefsManager::GetAccessory("Cap")) << "a malformed entry is skipped";
  EXPECT_FALSE(PrefsManager::GetSkin("Sky Bear")) << "another game's items stay there";
  EXPECT_EQ(PrefsManager::GetSelectedSkin(), "Mint Bear") << "a start-up load keeps the player's choice";
  // Counts are merged by the larger value, not by sum: 3 and 1 give 3, where adding would give 4.
  EXPECT_EQ(PrefsManager::GetInt("Shield", 0), 3) << "the larger count";
  EXPECT_EQ(PrefsManager::GetInt("Turbo Boots", 0), 2);
  // The count is the text "x", so nothing is stored and the default of 0 comes back.
  EXPECT_EQ(PrefsManager::GetInt("Bad", 0), 0);
  // Each shape breaks at another depth: no items, items as an array, the game's entry as a string,
  // and an array at the top. Passing true allows the selection to change, so the unchanged Mint
  // Bear shows that nothing was applied.
  for (const char* odd : {R"({})", R"({"items":[]})", R"({"items":{"Sprintvale":"x"}})", R"([])"}) {
    SCOPED_TRACE(odd);
    ProfileItems::Apply(engine::json::Json::parse(odd), "Sprintvale", true);
    EXPECT_EQ(PrefsManager::GetSelectedSkin(), "Mint Bear");
  }
}

TEST_F(AccountScreensTest, AWrongPasswordKeepsTheSignInScreenWithTheServersMessage) {
  hc()->signInUI->gameObject()->SetActive(true);
  Frames(1);
  Fill("Email", "p@example.org");
  Fill("Password", "secret1");
  // The refusal comes with status 401, and the message in its body must still be read instead of a
  // general network error.
  transport->EnqueuePost(kSignInUrl, Answer::Json(R"({"error":true,"message":"Wrong e-mail, user name or password",
      "data":"wrong_login"})",
                                                  401));
  // Unlike the login with 35 coins, no warning has to be confirmed here, so this click sends the
  // request itself.
  Click("Sign in");
  Frames(3);
  EXPECT_EQ(PopupTitle(), "Login Failed");
  EXPECT_EQ(Account()["message"], "Wrong e-mail, user name or password");
  EXPECT_EQ(Account()["screen"], "sign-in");
  EXPECT_FALSE(hc()->waitingScreen->activeSelf());
  hc()->signInUI->gameObject()->SetActive(false);
  EXPECT_EQ(hc()->signInUI->passwordInput->text(), "") << "no password waits in a hidden screen";
}

// ---- the profile screen ----------------------------------------------------

constexpr const char* kReferralUrl = "http://127.0.0.1:8470//v2/validate-referral-code";

class ProfileScreenTest : public AccountScreensTest {
 protected:
  void OpenProfile(const std::string& data) {
    // The data argument is raw JSON text placed in the answer as it is, so it must be a complete
    // object.
    transport->EnqueueGet(kProfileUrl, Answer::Json(R"({"error":false,"message":"","data":)" + data + "}"));
    // Showing the screen starts the load, so the answer is queued beforehand. To load again, a
    // test has to hide the screen first.
    hc()->profileUI->gameObject()->SetActive(true);
    Frames(4);
  }
  engine::Inspector::Json Screen() { return engine::Inspector::Snapshot()["profile"]["screen"]; }
};

TEST_F(ProfileScreenTest, TheSavedChoicesShowAndAFourthHobbyDropsTheOldest) {
  OpenProfile(R"({"userId":"u1","username":"Racer7","parentEmail":"parent@example.org","orvanes":3,
      "hobbies":["chess","Music"],"game":"word woods","referralCode":"GD1234ABCD"})");
  EXPECT_EQ(Screen()["email"], "p•••@example.org");
  // Two saved hobbies fill two of the three slots, and the empty one reads "-". The saved "chess"
  // is shown in the spelling of its tile.
  EXPECT_EQ(Screen()["hobbies"], engine::Inspector::Json({"Chess", "Music", "-"})) << "matched ignoring case";
  EXPECT_EQ(Screen()["game"], "WORD WOODS");

  Click("Pick Hobbies");
  EXPECT_TRUE(Screen()["hobbiesPicker"]);
  EXPECT_FALSE(hc()->profileUI->hobbySaveButton->interactable) << "two chosen";
  Click("Drawing");
  EXPECT_TRUE(hc()->profileUI->hobbySaveButton->interactable) << "exactly three";
  Click("Reading");
  // The fourth choice pushes out the one chosen longest ago: Chess, Music, Drawing plus Reading
  // leaves Music, Drawing, Reading.
  EXPECT_EQ(Screen()["chosenHobbies"], engine::Inspector::Json({"Music", "Drawing", "Reading"}))
      << "the oldest (Chess) went";
  transport->EnqueuePost("http://127.0.0.1:8470/v1/profile/set-hobbies", Answer::Json(R"({"error":false})"));
  Click("Save Hobbies");
  Frames(3);
  // The order of choosing was Music, Drawing, Reading, but the request follows the tiles, so Music
  // goes last. %2C is the encoded comma.
  EXPECT_EQ(transport->requests().back().body, "hobbies=Drawing%2CReading%2CMusic") << "in the tiles' order";
  EXPECT_FALSE(Screen()["hobbiesPicker"]);
  EXPECT_FALSE(hc()->waitingScreen->activeSelf());
}

TEST_F(ProfileScreenTest, AReferralAddsItsTokariToTheShownBalanceOnEitherAnswer) {
  // One round for each way to close the success popup. The profile answer sets the balance to 120
  // again each time, so both rounds expect 120 + 50 = 170.
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "back");
    OpenProfile(R"({"userId":"u1","username":"Racer7","orvanes":120,"referralCode":"GD1234ABCD"})");
    EXPECT_FALSE(hc()->profileUI->refferalCodeSubmitBtn->interactable) << "nothing typed yet";
    Fill("Referral code", "  gd99887766 ");
    EXPECT_TRUE(hc()->profileUI->refferalCodeSubmitBtn->interactable);
    transport->EnqueuePost(kReferralUrl, Answer::Json(R"({"tokariEarned":50})"));
    Click("Submit");
    Frames(3);
    ASSERT_EQ(transport->requests().back().url, kReferralUrl);
    auto body = engine::Inspector::Json::parse(transport->requests().back().body);
    // The typed spaces are gone here too, though this request is JSON and not a form.
    EXPECT_EQ(body["referralCode"], "gd99887766");
    EXPECT_EQ(body["token"], "a-1");
    EXPECT_EQ(PopupTitle(), "Success");
    if (ok) {
      Click("OK");
    } else {
      // Called directly, in place of the back key.
      hc()->popupUI->OnCancelButtonPress();
    }
    EXPECT_EQ(Screen()["tokari"], "170");
    EXPECT_EQ(PrefsManager::Tokari(), 170);
    // Hidden so that the next OpenProfile shows the screen anew and loads the profile again.
    hc()->profileUI->gameObject()->SetActive(false);
    Frames(1);
  }
  // A refusal shows the service's words.
  OpenProfile(R"({"userId":"u1","username":"Racer7","orvanes":170})");
  Fill("Referral code", "GD00000000");
  // Here "error" holds the message itself, not a flag as in the account answers, and the status is
  // 404. The text must reach the popup all the same.
  transport->EnqueuePost(kReferralUrl, Answer::Json(R"({"error":"There is no player with that code."})", 404));
  Click("Submit");
  Frames(3);
  EXPECT_EQ(PopupText(), "There is no player with that code.");
}

TEST_F(ProfileScreenTest, DeletionForgetsEverythingOnTheDeviceLikeALogout) {
  OpenProfile(R"({"userId":"u1","username":"Racer7","parentEmail":"parent@example.org","orvanes":3})");
  Orvane::Common::Analytics::EventsManager::userID = "u1";
  PrefsManager::SetCoins(500);
  // Planted files play the part of earlier use, so that their removal can be seen on the disk.
  std::ofstream(dataDir / "glyphdash-playerdata") << R"({"xp":900})";
  std::filesystem::create_directories(dataDir / "images");
  std::ofstream(dataDir / "images" / "0123abcd") << "a cached picture";
  int logouts = 0;
  hc()->OnLogout.AddListener(this, [&] { ++logouts; });
  Click("Delete account");
  EXPECT_EQ(PopupTitle(), "Delete Account?");
  Click("OK");
  // The confirmation leads to the grown-up check, and the request leaves only after that, so there
  // is still time to queue the answer.
  transport->EnqueuePost("http://127.0.0.1:8470/v1/auth/delete-user",
                         Answer::Json(R"({"error":false,"message":"Your account has been deleted."})"));
  PassGate();
  Frames(3);
  const auto sent = AuthRequests();
  // Searched for instead of indexed, because another account request follows the deletion: the
  // anonymous sign-in that must come last.
  EXPECT_TRUE(std::any_of(sent.begin(), sent.end(),
                          [](const auto& r) { return r.url == "http://127.0.0.1:8470/v1/auth/delete-user"; }));
  EXPECT_EQ(sent.back().url, "http://127.0.0.1:8470/v1/auth/anonymous-signin") << "on as a new guest";
  EXPECT_EQ(logouts, 1) << "the menu reloads as after a logout";
  std::ifstream player(dataDir / "glyphdash-playerdata");
  std::string saved((std::istreambuf_iterator<char>(player)), std::istreambuf_iterator<char>());
  // Looks for the old number, since the file may have been written afresh for the new guest. A
  // missing file reads as empty text and passes as well.
  EXPECT_EQ(saved.find("900"), std::string::npos) << "the deleted child's XP is gone: " << saved;
  EXPECT_EQ(PrefsManager::Coins(), 0);
  EXPECT_FALSE(std::filesystem::exists(dataDir / "images")) << "no cached picture of the deleted child";
  EXPECT_FALSE(Orvane::Common::UI::ProfileAPI::profileJson) << "no cached profile of the deleted child";
  EXPECT_EQ(Orvane::Common::Analytics::EventsManager::userID, "") << "no analytics identity of the deleted child";
  EXPECT_EQ(PopupText(), "Account deleted successfully");
}

// ---- the panel above the keyboard -------------------------------------------

class UpdateOnKeyboardTest : public testing_support::WorldTest {};

TEST_F(UpdateOnKeyboardTest, ThePanelRisesThirtyPercentAFrameWhileTheKeyboardShowsAndComesBack) {
  // The platform is set for the whole process, so the end of the test puts the Linux player back.
  engine::Application::SetPlatform(engine::RuntimePlatform::Android);
  auto* go = world->CreateGameObject("Panel");
  auto* rect = engine::RectTransform::Ensure(go);
  auto* lift = go->AddComponent<Orvane::Common::UI::UpdateOnKeyboard>();
  lift->rectTransform = rect;
  lift->height = 600;
  Frames(1);
  EXPECT_FLOAT_EQ(rect->anchoredPosition().y, 0) << "no keyboard, no lift";
  engine::TouchScreenKeyboard::Open("");
  Frames(1);
  // Each frame covers 30 % of what is left, not of the whole: 0.3 * 600 = 180.
  EXPECT_NEAR(rect->anchoredPosition().y, 180, 0.01) << "30 % of the way";
  Frames(1);
  // 420 is left, so this frame adds 126 and the panel stands at 306.
  EXPECT_NEAR(rect->anchoredPosition().y, 180 + 0.3 * 420, 0.01);
  engine::TouchScreenKeyboard::Close();
  const float up = rect->anchoredPosition().y;
  Frames(1);
  // The target is 0 again, so 70 % of the height remains: 306 becomes about 214.
  EXPECT_NEAR(rect->anchoredPosition().y, up * 0.7, 0.01) << "and back down";

  // From here the panel changes its size and not its position.
  lift->isHeight = true;
  engine::TouchScreenKeyboard::Open("");
  Frames(1);
  const int k = Orvane::Common::UI::HCUIManager::KeyboardHeight();
  // With a height of 0, the next check would pass even if the keyboard's height were never added.
  ASSERT_GT(k, 0);
  // The height starts at 100 and heads for 600 + k, while the width heads for 0 at the same rate
  // and so keeps 70 of its 100.
  EXPECT_NEAR(rect->sizeDelta().y, 100 + 0.3 * (600 + k - 100), 0.5) << "grows by the keyboard's height";
  EXPECT_NEAR(rect->sizeDelta().x, 100 * 0.7, 0.01);
  engine::TouchScreenKeyboard::Close();
  engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
}

}  // namespace
