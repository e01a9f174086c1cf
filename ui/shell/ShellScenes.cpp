/*
 * Builds the splash, menu and reset scenes in code and registers them together with the boss
 * scene, the script commands and the inspector's state functions. The menu scene builds the app
 * controller first, then its own objects, and the menu manager last, because the manager is handed
 * pointers to what came before it. The controller is the shared meeting point: builders store
 * their screens and components on it, and later builders and many state functions read them from
 * there. The state functions only read, and they cope with a missing controller or object by
 * reporting false, empty or null values.
 */
#include "ui/shell/ShellScenes.h"

#include <nlohmann/json.hpp>

#include "common/analytics/EventsManager.h"
#include "common/analytics/GameAnalyticsTrail.h"
#include "common/api/APIDataSO.h"
#include "common/api/WebRequest.h"
#include "common/auth/AnonymousLogin.h"
#include "common/auth/DeleteUserAndRaiseEvent.h"
#include "common/auth/DeleteUserRequestEventChannelSO.h"
#include "common/auth/DeleteUserRequestReceiver.h"
#include "common/auth/EmailLoginRequestReceiver.h"
#include "common/auth/EmailPasswordLoginRequestEventChannelSO.h"
#include "common/auth/RefreshTokenHandler.h"
#include "common/auth/RegisterRequestEventChannelSO.h"
#include "common/auth/RegisterRequestReceiver.h"
#include "common/auth/ResetPasswordRequestEventChannelSO.h"
#include "common/auth/ResetPasswordRequestReceiver.h"
#include "common/auth/UserAuthenticationToken.h"
#include "common/auth/UsernameLoginRequestReceiver.h"
#include "common/auth/UsernamePasswordLoginRequestEventChannelSO.h"
#include "common/persistence/LocalStorage.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "engine/core/World.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/script/Inspector.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/KeyShortcut.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/web/WebSystem.h"
#include "game/boss/BossScene.h"
#include "game/content/APIManager.h"
#include "game/content/DebugDropdown.h"
#include "game/content/PackedAssets.h"
#include "game/content/PopupQA.h"
#include "game/content/TopicSpinner.h"
#include "game/race/LeaderboardScene.h"
#include "game/race/LevelBar.h"
#include "game/race/PlayerManager.h"
#include "game/race/RaceData.h"
#include "game/race/WarmupManager.h"
#include "ui/competition/CompetitionScreen.h"
#include "ui/economy/CoinMarkers.h"
#include "ui/economy/Config.h"
#include "ui/economy/LevelEndScreens.h"
#include "ui/economy/ShopInspector.h"
#include "ui/economy/ShopScreen.h"
#include "ui/economy/ShopUI.h"
#include "ui/onboarding/FTUEManager.h"
#include "ui/onboarding/FTUEScreen.h"
#include "ui/account/AccountScreens.h"
#include "ui/profile/ProfileAPI.h"
#include "ui/profile/ProfileScreen.h"
#include "ui/progress/ProgressScreen.h"
#include "ui/progress/ProgressUI.h"
#include "ui/profile/ProfileUI.h"
#include "ui/push/EventsManager.h"
#include "ui/push/GAInit.h"
#include "ui/push/PushMessagingNotification.h"
#include "ui/push/PushNotificationHL.h"
#include "ui/shell/BossPlaceholder.h"
#include "ui/shell/Chip.h"
#include "ui/shell/ForceUpdateUI.h"
#include "ui/shell/GameplayUI.h"
#include "ui/shell/GeoCountry.h"
#include "ui/shell/HCUIManager.h"
#include "ui/shell/ImageButBigger.h"
#include "ui/shell/LevelSelectionUI.h"
#include "ui/shell/MainMenuUI.h"
#include "ui/shell/MenuManager.h"
#include "ui/shell/PopupUI.h"
#include "ui/shell/RotateLoadingIcon.h"
#include "ui/shell/SettingsScreens.h"
#include "ui/shell/ShellCommands.h"
#include "ui/shell/StartUpBackdrop.h"
#include "ui/shell/UiKit.h"
#include "ui/hub/HubScreen.h"
#include "ui/weekreward/WeekRewardScreens.h"
#include "ui/shell/activeit.h"
#include "ui/shell/iOSBackHandler.h"
#include "ui/shell/reset_bar.h"
#include "ui/shell/tomain.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::World;
using namespace Orvane::Common::UI;

namespace {

constexpr const char* kSpinnerFile = "spinner.json";

// The wheel's editor data (assets/data/spinner.json): the section count, the
// topics it knows with their pictures and sounds (one named "boss"), and the
// picture and sound of a topic it does not know.
struct SpinnerData {
  int section = 6;
  std::vector<TopicAndIcon> topics;
  std::string defaultIcon = "icon_topic";
  std::string defaultAudio = "spin_topic";
  bool clickToSpin = false;
};

// Falls back in steps. A missing file gives the defaults without a word; text that does not parse
// gives a discarded value instead of an exception, which is not an object and so ends in the
// warning; a readable object replaces only the defaults it names.
SpinnerData LoadSpinnerData() {
  SpinnerData data;
  auto text = PackedAssets::Read(kSpinnerFile);
  if (!text) return data;
  auto j = nlohmann::json::parse(*text, nullptr, false);
  if (!j.is_object()) {
    engine::Debug::LogWarning(std::string(kSpinnerFile) + " is not a JSON object; the wheel uses its defaults");
    return data;
  }
  // value() falls back only when the key is missing, so a key that is present must hold the type
  // of its default: a number for "section", text for the icon and the audio, true or false for
  // "clickToSpin".
  data.section = j.value("section", data.section);
  data.defaultIcon = j.value("defaultIcon", data.defaultIcon);
  data.defaultAudio = j.value("defaultAudio", data.defaultAudio);
  data.clickToSpin = j.value("clickToSpin", data.clickToSpin);
  if (auto it = j.find("topics"); it != j.end() && it->is_array()) {
    for (const auto& t : *it) {
      // Entries that are not objects are skipped, so the list can be shorter than the array in the
      // file. A topic without a name, icon or audio is kept, with empty text in that place.
      if (!t.is_object()) continue;
      data.topics.push_back(TopicAndIcon{t.value("name", ""), t.value("icon", ""), nullptr, t.value("audio", "")});
    }
  }
  // The wheel needs at least one section. A file with 0 or -2 gets 6 again, while 1 and above are
  // kept as they are.
  if (data.section < 1) data.section = 6;
  return data;
}

// Follows the pointer without a check, so it must be given an object that exists.
engine::Transform* T(GameObject* go) { return go->transform(); }

// Builds the one message popup that the controller reuses. The texts start empty and PopupUI
// receives pointers to them, to both buttons and to the button labels, so the same objects can be
// refilled for each message. The canvas is switched off only after all its children are in place.
void BuildPopup(World& w, HCUIManager* hc, engine::Transform* root) {
  auto* canvas = uikit::MakeCanvas(w, "Popup", 100, root);
  auto* go = canvas->gameObject();
  uikit::Panel(w, "Shade", T(go), Color{0, 0, 0, 0.6f}, true);
  auto* box = uikit::Node(w, "Box", T(go), {0, 0}, {900, 700});
  box->AddComponent<engine::Image>();
  auto* popup = go->AddComponent<PopupUI>();
  popup->titleText = uikit::Label(w, "Title", T(box), "", {0, 250}, {800, 100}, 60);
  popup->messageText = uikit::Label(w, "Message", T(box), "", {0, 60}, {800, 260}, 44);
  // The button actions hold the raw popup pointer. That works because the buttons sit below the
  // object that carries the PopupUI component.
  auto* ok = uikit::MakeButton(w, "OK", T(box), "OK", {-200, -240}, {340, 140}, [popup] { popup->OnOkButtonPress(); });
  engine::KeyShortcut::Add(ok->gameObject(), {engine::KeyCode::Return, engine::KeyCode::Space});
  auto* cancel = uikit::MakeButton(w, "Cancel", T(box), "Cancel", {200, -240}, {340, 140},
                                   [popup] { popup->OnCancelButtonPress(); });
  popup->okButton = ok->gameObject();
  popup->cancelButton = cancel->gameObject();
  popup->okButtonText = ok->label();
  popup->cancelButtonText = cancel->label();
  go->SetActive(false);
  hc->popupUI = popup;
}

// Builds the waiting and loading screens, both hidden, and hands them to the controller. It must
// run after BuildAccounts, which creates the refresh handler that is given a message label here.
void BuildOverlays(World& w, HCUIManager* hc, engine::Transform* root) {
  auto* waiting = uikit::MakeCanvas(w, "Waiting Screen", 90, root)->gameObject();
  uikit::Panel(w, "Shade", T(waiting), Color{0, 0, 0, 0.4f}, true);
  waiting->SetActive(false);
  hc->waitingScreen = waiting;

  auto* loading = uikit::MakeCanvas(w, "Loading Screen", 95, root)->gameObject();
  uikit::Panel(w, "Shade", T(loading), StartUpBackdrop::kColour, true);
  loading->AddComponent<StartUpBackdrop>();
  hc->loadingText = uikit::Label(w, "Loading Text", T(loading), "Loading...", {0, -200}, {900, 100}, 48);
  uikit::Picture(w, "Loading Icon", T(loading), {0, 50}, {160, 160}, "loading_icon")
      ->gameObject()
      ->AddComponent<RotateLoadingIcon>();
  // Where the identity provider's refusal of a stored sign-in is shown.
  auto* refreshMessage = uikit::Label(w, "Refresh Message", T(loading), "", {0, -330}, {900, 140}, 36);
  // If the handler did not exist yet, this would be skipped quietly and its message would have no
  // label on the loading screen.
  if (hc->refreshTokenHandler) hc->refreshTokenHandler->messageText = refreshMessage;
  // A failed start-up step waits here for the player.
  auto* retry = uikit::MakeButton(w, "Try Again", T(loading), "Try again", {0, -520}, {440, 140},
                                  [hc] { hc->OnTryAgainButtonPress(); });
  engine::KeyShortcut::Add(retry->gameObject(), {engine::KeyCode::Return, engine::KeyCode::Space});
  // Shown with the button: what a child can do about it.
  uikit::Label(w, "Try Again Hint", T(retry->gameObject()),
               "Can't reach the game server. Check the internet and press Try again.", {0, 170}, {900, 160}, 44);
  // The hint is a child of the button, so this one switch hides both, and showing the button later
  // brings the hint back with it.
  retry->gameObject()->SetActive(false);
  hc->tryAgainButton = retry->gameObject();
  loading->SetActive(false);
  hc->loadingScreen = loading;
}

// The account layer of the app controller: the token, its refresh, the
// anonymous sign-in and one receiver per account channel, all on the
// controller's object so they last as long as it.
void BuildAccounts(HCUIManager* hc, GameObject* root) {
  using namespace Orvane::Common::Authentication;
  // Copied into each component below that has an apiData field, so the controller's apiData must
  // be set before this function is called.
  auto apiData = hc->apiData;
  // One token component is shared by the refresh handler, the sign-in and registration receivers,
  // the deletion receiver and the bearer requests. They must all point to this one, or a token
  // obtained through one of them would be unknown to the others.
  auto* token = root->AddComponent<UserAuthenticationToken>();
  hc->userAuthenticationToken = token;

  auto* refresh = root->AddComponent<RefreshTokenHandler>();
  refresh->apiData = apiData;
  refresh->authenticationToken = token;
  hc->refreshTokenHandler = refresh;

  auto* anonymous = root->AddComponent<AnonymousLogin>();
  anonymous->apiData = apiData;
  anonymous->authenticationToken = token;
  hc->anonymousLogin = anonymous;

  auto* registration = root->AddComponent<RegisterRequestReceiver>();
  registration->apiData = apiData;
  registration->authenticationToken = token;
  // The channel is created here and kept only in the receiver. Code that wants to raise a
  // registration request therefore has to get the channel through the receiver that the controller
  // holds. The two login channels and the password reset channel are set up in the same way.
  registration->registerRequestEventChannel = std::make_shared<RegisterRequestEventChannelSO>();
  hc->registerRequestReceiver = registration;

  auto* emailLogin = root->AddComponent<EmailLoginRequestReceiver>();
  emailLogin->apiData = apiData;
  emailLogin->authenticationToken = token;
  emailLogin->loginRequestEventChannel = std::make_shared<EmailPasswordLoginRequestEventChannelSO>();
  hc->emailLoginRequestReceiver = emailLogin;

  auto* usernameLogin = root->AddComponent<UsernameLoginRequestReceiver>();
  usernameLogin->apiData = apiData;
  usernameLogin->authenticationToken = token;
  usernameLogin->loginRequestEventChannel = std::make_shared<UsernamePasswordLoginRequestEventChannelSO>();
  hc->usernameLoginRequestReceiver = usernameLogin;

  auto* reset = root->AddComponent<ResetPasswordRequestReceiver>();
  // This receiver gets no token component, unlike the other request receivers here.
  reset->apiData = apiData;
  reset->resetPasswordRequestEventChannel = std::make_shared<ResetPasswordRequestEventChannelSO>();
  hc->resetPasswordRequestReceiver = reset;

  // Held in a variable because two components need the same channel: one raises the deletion
  // request and the other receives it. With a channel each, the request would never arrive.
  auto deletion = std::make_shared<DeleteUserRequestEventChannelSO>();
  auto* deleteReceiver = root->AddComponent<DeleteUserRequestReceiver>();
  deleteReceiver->apiData = apiData;
  deleteReceiver->authenticationToken = token;
  deleteReceiver->deleteUserRequestEventChannel = deletion;
  hc->deleteUserRequestReceiver = deleteReceiver;
  auto* deleteButton = root->AddComponent<DeleteUserAndRaiseEvent>();
  deleteButton->deleteUserRequestEventChannel = deletion;
  hc->deleteUserAndRaiseEvent = deleteButton;

  auto* bearer = root->AddComponent<WebRequest>();
  bearer->apiData = apiData;
  bearer->authenticationToken = token;
  hc->webRequest = bearer;
}

// Builds the main menu under the controller's canvas. Most buttons call a method of the MainMenuUI
// component, while the labels, dots and pictures are stored in its fields for it to update. The
// controller gets the menu at the end, so builders that need hc->mainMenuUI must run after this
// one.
void BuildMainMenu(World& w, HCUIManager* hc, engine::Transform* root) {
  auto* go = uikit::Node(w, "Main Menu", root, {0, 0}, {1080, 1920});
  engine::RectTransform::Ensure(go)->Stretch();
  auto* menu = go->AddComponent<MainMenuUI>();
  // The play button comes first: the menu scene takes the first button here.
  auto* play = uikit::MakeButton(w, "Play", T(go), "Play", {0, -300}, {600, 200}, [menu] { menu->OnPlayButtonPress(); });
  engine::KeyShortcut::Add(play->gameObject(), {engine::KeyCode::Return, engine::KeyCode::Space});
  menu->playButton = play->gameObject();
  menu->coinsText = uikit::Label(w, "Coins Text", T(go), "0", {380, 880}, {260, 90}, 48);
  menu->coinsText->gameObject()->AddComponent<cointext>();
  menu->tokariText = uikit::Label(w, "Tokari Text", T(go), "0", {380, 790}, {260, 90}, 40);
  menu->levelNumberText = uikit::Label(w, "Level Text", T(go), "Level 1", {-300, 880}, {400, 90}, 52);
  for (engine::Text* label : {menu->coinsText, menu->tokariText, menu->levelNumberText}) uikit::ChipBehind(label);
  auto* dots = uikit::Node(w, "Level Dots", T(go), {-300, 790}, {400, 60});
  // Five dots, 80 apart and centred on the row: x runs -160, -80, 0, 80, 160. The array in
  // MainMenuUI must have room for all five, and changing the count also means changing the
  // starting x to keep the row centred.
  for (int i = 0; i < 5; ++i) {
    menu->levelsIndicator[i] = uikit::Picture(w, "Dot " + std::to_string(i + 1), T(dots), {-160.0f + 80.0f * i, 0},
                                              {50, 50}, "level_dot")
                                   ->gameObject();
  }
  // High in the sky and small enough to leave the running bear's scenery
  // (its trees and hills) in view.
  menu->bossImage = uikit::Picture(w, "Boss Image", T(go), {0, 650}, {260, 260}, "boss_0");
  // The first name is also the picture the image starts with, so the two should be changed
  // together.
  menu->bossSprites = {"boss_0", "boss_1", "boss_2"};
  uikit::MakeButton(w, "Settings", T(go), "Settings", {-380, -800}, {260, 140}, [menu] { menu->OnSettingsButtonPress(); });
  uikit::MakeButton(w, "Levels", T(go), "Levels", {-120, -800}, {240, 140}, [menu] { menu->OnLevelSelectButtonPress(); });
  uikit::MakeButton(w, "Customise", T(go), "Shop", {120, -800}, {240, 140}, [menu] { menu->OnCustomiseButtonPress(); });
  uikit::MakeButton(w, "About", T(go), "About", {380, -800}, {260, 140}, [menu] { menu->OnAboutButtonPress(); });
  uikit::MakeButton(w, "Games", T(go), "Games", {-260, -630}, {300, 120}, [menu] { menu->OnLumoraButtonPress(); });
  uikit::MakeButton(w, "Competition", T(go), "Compete", {260, -630}, {300, 120}, [menu] { menu->OnCompetitionPress(); });
  // Calls a free function instead of the menu component, so the lambda captures nothing.
  uikit::MakeButton(w, "Progress", T(go), "My progress", {380, 560}, {260, 100}, [] { OpenProgressScreen(); });
  // The sign-in and profile buttons share the same place and size, so only one can usefully be
  // visible at a time. Both are left active here; the menu component has a pointer to each to
  // switch them.
  menu->authButton =
      uikit::MakeButton(w, "Sign In", T(go), "Sign in", {380, 680}, {260, 100}, [menu] { menu->OnAuthButtonPress(); })
          ->gameObject();
  menu->profileButton =
      uikit::MakeButton(w, "Profile", T(go), "Profile", {380, 680}, {260, 100}, [menu] { menu->OnProfileButtonPress(); })
          ->gameObject();
  // Starts hidden and without a press action. Other code can reach it through the menu's pointer
  // to show it and add a listener.
  menu->weekRewardButton = uikit::MakeButton(w, "Week Reward", T(go), "Rewards", {-380, 680}, {260, 100}, nullptr)->gameObject();
  menu->weekRewardButton->SetActive(false);
  hc->mainMenuUI = menu;
}

// Builds the in-game overlay with its progress bar and coin count. It starts hidden, and the
// controller keeps the component so that the overlay can be switched on later.
void BuildGameplayUI(World& w, HCUIManager* hc, engine::Transform* root) {
  auto* go = uikit::Node(w, "Gameplay UI", root, {0, 0}, {1080, 1920});
  engine::RectTransform::Ensure(go)->Stretch();
  auto* ui = go->AddComponent<GameplayUI>();
  auto* bar = uikit::Node(w, "Progress Bar", T(go), {0, 900}, {700, 40});
  auto* fill = uikit::Picture(w, "Fill", T(bar), {0, 0}, {700, 40}, "progress_fill");
  // The bar is filled by amount, from 0 to 1, and not by changing its width. It starts at 0, so no
  // progress is shown until the component sets some.
  fill->type = engine::ImageType::Filled;
  fill->SetFillAmount(0);
  ui->levelProgressbar = fill;
  ui->coinsText = uikit::Label(w, "Coins", T(go), "0", {420, 900}, {200, 80}, 44);
  uikit::ChipBehind(ui->coinsText);
  go->SetActive(false);
  hc->gameplayUI = ui;
}

void BuildLevelSelection(World& w, HCUIManager* hc, engine::Transform* root) {
  auto* go = uikit::Node(w, "Level Selection", root, {0, 0}, {1080, 1920});
  engine::RectTransform::Ensure(go)->Stretch();
  auto* screen = go->AddComponent<LevelSelectionUI>();
  uikit::Panel(w, "Background", T(go), Color{0.95f, 0.95f, 1, 1}, true);
  uikit::Label(w, "Title", T(go), "Levels", {0, 800}, {800, 120}, 64);
  // Escape acts as a press of Back, so the key and the button leave the screen by the same path.
  engine::KeyShortcut::Add(
      uikit::MakeButton(w, "Back", T(go), "Back", {0, -800}, {400, 140}, [screen] { screen->OnBackButtonPress(); })
          ->gameObject(),
      {engine::KeyCode::Escape});
  go->SetActive(false);
  hc->levelSelectionUI = screen;
}

// Two looping states steered by one flag: "run" set to true leads from Idle to Run, and false
// leads back. The two conditions are exact opposites, so the flag alone decides where the bear
// ends up. Each call makes a new controller, which the animator then shares ownership of.
std::shared_ptr<engine::AnimatorController> BearController() {
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = "Menu Bear";
  c->AddBool("run");
  c->AddState("Idle", 1.0f, true);
  c->AddState("Run", 0.6f, true);
  c->AddTransition("Idle", "Run", {engine::AnimatorCondition::BoolIs("run", true)});
  c->AddTransition("Run", "Idle", {engine::AnimatorCondition::BoolIs("run", false)});
  return c;
}

// Builds the topic wheel on a canvas of its own, not under the app controller, so it belongs to
// the menu scene. The manager must already exist, because the result button keeps a pointer to it.
// The finished wheel is returned switched off, for the caller to store in the manager.
TopicSpinner* BuildSpinner(World& w, MenuManager* manager) {
  SpinnerData data = LoadSpinnerData();
  auto* go = uikit::MakeCanvas(w, "Topic Spinner", 20)->gameObject();
  auto* spinner = go->AddComponent<TopicSpinner>();
  auto* audio = go->AddComponent<engine::AudioSource>();
  // Keeps the source silent when the hidden wheel is switched on; a sound has to be started
  // explicitly.
  audio->playOnAwake = false;
  spinner->section = data.section;
  spinner->topicsAndIcons = data.topics;
  spinner->defaultIcon = data.defaultIcon;
  spinner->defaultAudio = data.defaultAudio;
  spinner->clickToSpin = data.clickToSpin;
  spinner->tint = uikit::Panel(w, "Tint", T(go), Color{0, 0, 0, 0.5f}, true)->gameObject();
  auto* pivot = uikit::Node(w, "Wheel Pivot", T(go), {0, 200}, {900, 900});
  // The pointer hangs from the canvas and not from the pivot, so it stays still while the wheel
  // turns. The wheel is 900 high around y 200, which puts its top at 650; the pointer is 120 high
  // around 700, so its tip reaches 640 and overlaps the rim by 10.
  uikit::Picture(w, "Pointer", T(go), {0, 700}, {80, 120}, "wheel_pointer");
  auto* wheel = uikit::Picture(w, "Wheel", T(pivot), {0, 0}, {900, 900}, "wheel")->gameObject();
  spinner->wheelPivot = T(pivot);
  spinner->wheel = wheel;
  // This function runs later, whenever an icon is created from the prefab, so it asks for the
  // current world then instead of holding on to w. The icon's root is as large as the wheel and
  // its picture sits 300 above the centre. Turning the root therefore carries the picture round
  // the wheel: with 6 sections, 360 / 6 = 60 degrees moves it one section on.
  spinner->tempIcon = engine::Prefab{"Section Icon", [](GameObject& icon) {
                                       auto* rect = engine::RectTransform::Ensure(&icon);
                                       rect->SetSizeDelta({900, 900});
                                       auto* picture = uikit::Picture(*engine::World::current(), "Icon",
                                                                      icon.transform(), {0, 300}, {180, 180});
                                       (void)picture;
                                     }};
  spinner->winText = uikit::Label(w, "Win Text", T(go), "", {0, -420}, {900, 100}, 56);
  // Made without an action because the component that handles the press is added to this very
  // button. The listener follows once that component exists and is registered under it as owner.
  auto* result = uikit::MakeButton(w, "Spin Result", T(go), "", {0, -650}, {500, 300}, nullptr);
  auto* bigger = result->gameObject()->AddComponent<ImageButBigger>();
  bigger->menuManager = manager;
  result->onClick.AddListener(bigger, [bigger] { bigger->ResetMe(); });
  engine::KeyShortcut::Add(result->gameObject(), {engine::KeyCode::Return, engine::KeyCode::Space});
  // Hidden separately from the canvas, so that opening the wheel does not show a result before
  // there is one.
  result->gameObject()->SetActive(false);
  spinner->imageButBigger = result->gameObject();
  go->SetActive(false);
  return spinner;
}

}  // namespace

// Puts the controller together in an order that matters. The API data comes first because the
// account components copy it, then the accounts because the configuration needs their token, then
// the screens, which store themselves on the controller. The overlays come after the accounts
// because they connect a label to the refresh handler.
void BuildAppController(World& w) {
  auto* canvas = uikit::MakeCanvas(w, "HC UI Manager", 10);
  auto* root = canvas->gameObject();
  auto* hc = root->AddComponent<HCUIManager>();
  root->AddComponent<iOSBackHandler>();
  hc->apiData = Orvane::Common::API::APIDataSO::FromSettings();
  BuildAccounts(hc, root);
  hc->config = root->AddComponent<Config>();
  hc->config->apiData = hc->apiData;
  hc->config->authenticationToken = hc->userAuthenticationToken;
  hc->profileAPI = root->AddComponent<ProfileAPI>();
  hc->geoCountry = root->AddComponent<GeoCountry>();
  BuildMainMenu(w, hc, T(root));
  BuildGameplayUI(w, hc, T(root));
  BuildLevelSelection(w, hc, T(root));
  BuildSettingsScreens(w, hc, T(root));
  // The screen is read from the configuration component, so this copy has to follow
  // BuildSettingsScreens, which builds it. Any earlier and the controller would keep whatever the
  // field held before.
  hc->forceUpdateUI = hc->config->forceUpdateUI;
  hc->profileUI = BuildProfileScreen(w, T(root));
  BuildProgressScreen(w, T(root));
  hc->ftueManager = BuildFTUEScreen(w, T(root));
  BuildAccountScreens(w, hc, T(root));
  BuildCompetitionScreen(w, hc, T(root));
  // The controller stores the shop as a game object, while most other screens are stored as their
  // component.
  hc->shopUI = BuildShopScreen(w, hc, T(root))->gameObject();
  BuildLevelEndScreens(w, hc, T(root));
  BuildWeekRewardScreens(w, hc, T(root));
  hc->lumoraUI = BuildHubScreen(w, T(root));
  BuildOverlays(w, hc, T(root));
  BuildPopup(w, hc, T(root));
  // Push notifications and the analytics SDKs live as long as the controller.
  root->AddComponent<PushNotificationHL>();
  root->AddComponent<PushMessagingNotification>();
  root->AddComponent<GAInit>();
  // Two different classes are called EventsManager. The leading :: picks the global one for the
  // controller's object, and the next line names the analytics one in full and gives it an object
  // of its own.
  root->AddComponent<::EventsManager>();
  w.CreateGameObject("Events Manager")->AddComponent<Orvane::Common::Analytics::EventsManager>();
}

// Builds the start scene: an object with the tomain component, and a canvas with a coloured
// background and the title. No app controller is created here; that waits for the menu scene.
void BuildSplashScene(World& w) {
  auto* splash = w.CreateGameObject("Splash");
  splash->AddComponent<tomain>();
  auto* canvas = uikit::MakeCanvas(w, "Splash Canvas", 0);
  // The colour of the loading screen that follows: one colour until the menu.
  uikit::Panel(w, "Background", T(canvas->gameObject()), StartUpBackdrop::kColour, false);
  uikit::Label(w, "Title", T(canvas->gameObject()), "Glyph Dash", {0, 100}, {900, 200}, 96)->color = {1, 1, 1, 1};
  canvas->gameObject()->AddComponent<StartUpBackdrop>();
}

void BuildMenuScene(World& w) {
  // The app controller first: the menu's objects read it as they wake. The
  // copy that comes with every later visit removes itself at once.
  BuildAppController(w);
  // The configuration component puts up a narrower /config of its own as it
  // wakes; the shell's, a superset, goes up again once the scene is awake.
  static const int configKeyOwner = 0;
  // The address of the static variable identifies the listener. It is the same on every visit to
  // the menu, so the listener from the last visit is removed before a new one is added. Without
  // this, each visit would add another that does the same work.
  w.sceneLoaded.RemoveListener(&configKeyOwner);
  // The scene name is ignored, so the config entry is put up again after any scene that raises
  // this event, not just after the menu.
  w.sceneLoaded.AddListener(&configKeyOwner, [](const std::string&) { RegisterConfigInspector(); });

  // Loaded once for this scene and used for two things: the racer names and the gold skin, whose
  // name and colour become a material for the player manager.
  RaceData race = RaceData::Load();
  auto* pmGo = w.CreateGameObject("Player Data");
  auto* pm = pmGo->AddComponent<PlayerManager>();
  pm->usernames = race.racerNames;
  pm->goldSkin = std::make_shared<engine::Material>(race.goldSkin.name, race.goldSkin.color);
  w.CreateGameObject("API Manager")->AddComponent<APIManager>();
  w.CreateGameObject("Local Storage")->AddComponent<Orvane::Common::PersistentStorage::LocalStorage>();

  // The scrolling ground behind the bear, and the bear.
  auto* ground = w.CreateGameObject("Background");
  ground->AddComponent<engine::MeshFilter>(engine::PrimitiveType::Quad);
  auto* rend = ground->AddComponent<engine::MeshRenderer>();
  // The ground gets a material made just for it, so changes to this one cannot affect another
  // object. The renderer is handed to the menu manager further down.
  auto groundMaterial = std::make_shared<engine::Material>("Menu Ground");
  groundMaterial->SetMainTexture("menu_ground");
  rend->SetSharedMaterial(groundMaterial);
  auto* bearGo = w.CreateGameObject("Menu Bear");
  bearGo->AddComponent<engine::MeshFilter>(engine::PrimitiveType::Capsule);
  bearGo->AddComponent<engine::MeshRenderer>();
  // The pointer is kept because the menu manager receives this animator below. The "run" flag from
  // BearController is what switches the bear between standing and running.
  auto* bear = bearGo->AddComponent<engine::Animator>(BearController());
  // The menu's bear wears the shop's choice and is the shop's preview.
  DressBear(w, bearGo, bearGo->GetComponent<engine::MeshRenderer>(), /*isShopPreview=*/true);

  auto* canvas = uikit::MakeCanvas(w, "Menu Canvas", 0)->gameObject();

  // The level bar.
  auto* barGo = uikit::Node(w, "Level Bar", T(canvas), {0, 300}, {720, 80});
  auto* bar = barGo->AddComponent<LevelBar>();
  // The fill starts with no width at the left end of the bar. The bar is 720 wide, so its left
  // edge is at -360, and starting at -350 leaves a margin of 10. A width of 350 reaches the
  // middle, and 700 leaves the same margin on the right.
  auto* fill = uikit::Node(w, "Bar", T(barGo), {-350, 0}, {0, LevelBar::kBarHeight});
  auto* fillRect = engine::RectTransform::Ensure(fill);
  // Moves the pivot to the left edge so that a growing width extends to the right only. With a
  // centred pivot the fill would spread both ways and leave the bar.
  fillRect->SetPivot({0, 0.5f});
  // The fill is only for show, so it does not catch taps.
  fill->AddComponent<engine::Image>()->raycastTarget = false;
  bar->levelBar = fillRect;
  bar->levelTextUI = uikit::Label(w, "Level Bar Text", T(barGo), "Level 1", {0, 70}, {400, 60}, 40);
  uikit::ChipBehind(bar->levelTextUI.get());

  // The daily warm-up switch.
  auto* warmupButton = uikit::MakeButton(w, "Warm-up", T(canvas), "Daily warm-up", {0, -480}, {520, 100}, nullptr);
  // The component sits on the button it belongs to, which is why the button is made without an
  // action and the listener is added afterwards, once there is a component to call.
  auto* warmup = warmupButton->gameObject()->AddComponent<WarmupManager>();
  warmup->checkboxGO = uikit::Picture(w, "Check", T(warmupButton->gameObject()), {-220, 0}, {70, 70}, "check_mark")
                           ->gameObject();
  warmupButton->onClick.AddListener(warmup, [warmup] { warmup->ToggleCheckbox(); });
  warmupButton->gameObject()->AddComponent<activeit>();

  // Developer lists to pick a topic and subject (hidden; a tester shows them).
  auto* debugGo = uikit::Node(w, "Debug Lists", T(canvas), {0, -880}, {1000, 100});
  auto* debug = debugGo->AddComponent<DebugDropdown>();
  debug->topicSelector = uikit::Node(w, "Topic List", T(debugGo), {-260, 0}, {480, 90})->AddComponent<engine::Dropdown>();
  debug->subjectSelector =
      uikit::Node(w, "Subject List", T(debugGo), {260, 0}, {480, 90})->AddComponent<engine::Dropdown>();
  // Even while hidden, the lists stay reachable, because the menu manager gets a direct pointer to
  // the component below.
  debugGo->SetActive(false);

  // The level-10 reward popup.
  auto* claim = uikit::Node(w, "Claim Popup", T(canvas), {0, 0}, {800, 700});
  claim->AddComponent<engine::Image>();
  uikit::Label(w, "Claim Title", T(claim), "New reward!", {0, 250}, {700, 100}, 56);
  auto* icons = uikit::Node(w, "Claim Icons", T(claim), {0, 0}, {300, 300});
  auto* icon10 = uikit::Picture(w, "Level 10 Icon", T(icons), {0, 0}, {300, 300}, "reward_eyes")->gameObject();
  // Pressing Claim just closes the popup; the reward itself is not handled by this listener. The
  // popup object is passed as the listener's owner.
  uikit::MakeButton(w, "Claim", T(claim), "Claim", {0, -250}, {300, 120}, nullptr)
      ->onClick.AddListener(claim, [claim] { claim->SetActive(false); });
  claim->SetActive(false);

  // The daily leaderboard and its prize popup.
  BuildLeaderboard(w, T(canvas));

  // The menu's music loop; its sound handler keeps it at the player's music
  // volume.
  auto* soundGo = w.CreateGameObject("Menu Sound");
  auto* music = soundGo->AddComponent<engine::AudioSource>();
  // The length works out as 32 * 60 / 112, about 17.14 seconds. It must match the beat count and
  // tempo of the music, or the loop would restart off the beat.
  music->clip = engine::AudioClip::Create("music_menu", 32 * 60.0f / 112);  // 32 beats at 112 a minute
  music->loop = true;
  music->playOnAwake = true;

  auto* managerGo = w.CreateGameObject("Menu Manager");
  // The manager and the wheel point to each other, so the manager's component is created first,
  // passed to BuildSpinner, and then given the wheel that comes back. The remaining fields take
  // objects built earlier in this function.
  auto* manager = managerGo->AddComponent<MenuManager>();
  manager->topicSpinner = BuildSpinner(w, manager);
  manager->debugDropdown = debug;
  manager->bear = bear;
  manager->rend = rend;
  manager->claimPopup = claim;
  manager->claimIconLvl10 = icon10;
  manager->sound = soundGo;
  // Comes last because it needs both the finished manager and the sound object with its music
  // source already attached.
  BuildMenuSoundHandler(w, manager, soundGo);
}

// A short scene with the reset_bar component and a loading text. Like the splash scene, it builds
// no app controller.
void BuildResetScene(World& w) {
  w.CreateGameObject("Reset Bar")->AddComponent<reset_bar>();
  auto* canvas = uikit::MakeCanvas(w, "Reset Canvas", 0);
  uikit::Label(w, "Text", T(canvas->gameObject()), "Loading...", {0, 0}, {900, 120}, 64);
}

void BuildBossPlaceholderScene(World& w) { w.CreateGameObject("Boss")->AddComponent<BossPlaceholder>(); }

// Hands the scene builders over as functions, so registering builds nothing by itself. A scene can
// be opened by name only after this has run, and the inspector entries and script commands are
// added in the same step.
void RegisterShellScenes() {
  World::RegisterScene("splash", BuildSplashScene);
  World::RegisterScene("Menu", BuildMenuScene);
  World::RegisterScene("Reset", BuildResetScene);
  World::RegisterScene("Boss", BuildBossScene);
  RegisterBossDebugHooks();
  RegisterShellInspector();
  RegisterShopInspector();
  RegisterShellCommands();
}

// ---- inspector -------------------------------------------------------------

namespace {
using Json = engine::Inspector::Json;

// Turns a missing label into empty text, so callers can pass pointers that may be null and still
// report a string.
std::string TextOf(const engine::Text* t) { return t ? t->text : std::string(); }

Json SpinnerState() {
  Json j = Json::object();
  auto* world = World::current();
  // The search includes inactive objects, since the wheel is hidden for much of the time. Whether
  // it can be seen is worked out separately below.
  auto* spinner = world ? world->FindObjectOfType<TopicSpinner>(true) : nullptr;
  // Without a wheel the answer holds "shown" and nothing else, so a script should check that
  // before it reads the sections or the angle.
  if (!spinner) {
    j["shown"] = false;
    return j;
  }
  Json sections = Json::array();
  for (const auto& item : spinner->wheelItems) sections.push_back(item.name);
  j["shown"] = spinner->gameObject()->activeInHierarchy();
  j["sections"] = sections;
  j["section"] = spinner->section;
  j["isSpinning"] = spinner->isSpinning;
  j["isBoss"] = spinner->isBoss;
  j["finalAngle"] = spinner->finalAngle;
  // True only when the result button and everything above it are active, so a hidden wheel never
  // reports a result.
  j["resultShown"] = spinner->imageButBigger && spinner->imageButBigger->activeInHierarchy();
  return j;
}

// Reports the same keys whether or not a question exists. Without a popup, "shown" and "answered"
// are false, the text is empty and the list of answers has no entries.
Json QuestionState() {
  Json j = Json::object();
  auto* world = World::current();
  auto* popup = world ? world->FindObjectOfType<PopupQA>(true) : nullptr;
  j["shown"] = popup && popup->gameObject()->activeInHierarchy();
  j["text"] = popup ? TextOf(popup->questionTMP) : std::string();
  Json answers = Json::array();
  if (popup) {
    // A missing button adds empty text instead of being left out, so an answer's place in the list
    // stays the place of its button.
    for (auto* b : popup->answerButtons) answers.push_back(b ? TextOf(b->label()) : std::string());
  }
  j["answers"] = answers;
  j["answered"] = popup && popup->answered();
  return j;
}

Json PopupState() {
  Json j = Json::object();
  auto* hc = HCUIManager::Instance;
  auto* popup = hc ? hc->popupUI : nullptr;
  j["shown"] = popup && popup->isShown();
  j["title"] = popup ? TextOf(popup->titleText) : std::string();
  j["message"] = popup ? TextOf(popup->messageText) : std::string();
  // Looks at the button's own switch and not at its parents, unlike "shown". It can therefore be
  // true while the popup is hidden, as it is right after BuildPopup, which switches off only the
  // canvas.
  j["cancelShown"] = popup && popup->cancelButton && popup->cancelButton->activeSelf();
  return j;
}

Json MenuState() {
  Json j = Json::object();
  auto* hc = HCUIManager::Instance;
  auto* menu = hc ? hc->mainMenuUI : nullptr;
  j["shown"] = menu && menu->gameObject()->activeInHierarchy();
  j["levelText"] = menu ? TextOf(menu->levelNumberText) : std::string();
  j["coinsText"] = menu ? TextOf(menu->coinsText) : std::string();
  // Each link may be missing: the controller, the menu, the play button or its Button component.
  // In all those cases "playInteractable" is false.
  auto* play = menu && menu->playButton ? menu->playButton->GetComponent<engine::Button>() : nullptr;
  j["playInteractable"] = play && play->interactable;
  return j;
}

// Reports whether the player is signed in and how old the token is. The age is rounded to the
// nearest millisecond, so 1499.7 becomes 1500. Without a controller the age is 0, which looks the
// same as a token refreshed just now.
Json AuthState() {
  Json j = Json::object();
  auto* hc = HCUIManager::Instance;
  auto* token = hc ? hc->userAuthenticationToken : nullptr;
  j["loggedIn"] = token && token->IsUserLoggedIn();
  j["registered"] = token && token->IsRegisteredUser();
  // When the token was last refreshed, as an age: a script can put the clock
  // exactly where the next check must (or must not) refresh.
  j["sinceRefreshMs"] =
      hc ? std::chrono::round<std::chrono::milliseconds>(engine::WallClock::Now() - hc->lastTokenRefreshedTime).count()
         : 0;
  j["freshnessRefreshes"] = hc ? hc->freshnessRefreshes() : 0;
  return j;
}

Json LoadingState() {
  Json j = Json::object();
  auto* hc = HCUIManager::Instance;
  j["shown"] = hc && hc->loadingScreen && hc->loadingScreen->activeInHierarchy();
  // The text is reported even while the loading screen is hidden, so it says something about the
  // present only when "shown" is true.
  j["text"] = hc ? TextOf(hc->loadingText) : std::string();
  j["tryAgainShown"] = hc && hc->waitingForRetry();
  j["startUpDone"] = hc && hc->startUpDone();
  return j;
}

// Declared ahead of its body because RegisterConfigInspector, which is outside the unnamed
// namespace so that other code can call it, already needs the name.
Json ConfigState();
}  // namespace

// Kept as a function of its own because it runs more than once: first with the other inspector
// entries, then again after scene loads to take the "config" key back.
void RegisterConfigInspector() { engine::Inspector::Register("config", ConfigState); }

namespace {
Json ConfigState() {
  // Reads static members of Config, so this works even when no controller exists.
  const auto& common = Config::commonConfig;
  Json j = Json::object();
  // An id that was not set becomes null and not empty text, so a script can tell the two apart.
  j["gameId"] = common.game_id ? Json(*common.game_id) : Json(nullptr);
  j["gameName"] = common.game_name ? Json(*common.game_name) : Json(nullptr);
  // The same two values appear under both spellings, so a script may use either one.
  j["game_id"] = j["gameId"];
  j["game_name"] = j["gameName"];
  j["gameConfigJson"] = Config::gameConfigJson;
  return j;
}

Json ProfileState() {
  // The profile record has no token in it; the raw text is not shown.
  if (!ProfileAPI::profileJson) return Json(nullptr);
  // Reached only when a profile text exists; without one the whole answer is null and not an
  // object. The "screen" part is added only while there is a controller to ask for the profile
  // screen.
  Json profile = engine::json::ToJson(ProfileAPI::profile);
  if (auto* hc = HCUIManager::Instance) profile["screen"] = ProfileScreenTexts(hc->profileUI);
  return profile;
}

Json FtueState() {
  Json j = Json::object();
  auto* hc = HCUIManager::Instance;
  auto* ftue = hc ? hc->ftueManager : nullptr;
  j["shown"] = ftue && ftue->IsShown();
  // Page 0 is also the answer when there is no manager, so it should be read together with
  // "shown".
  j["page"] = ftue ? ftue->CurrentPage() : 0;
  return j;
}

Json ForceUpdateState() {
  Json j = Json::object();
  auto* hc = HCUIManager::Instance;
  j["shown"] = hc && hc->forceUpdateUI && hc->forceUpdateUI->shown();
  return j;
}

Json NetworkState() {
  Json requests = Json::array();
  for (const auto& r : engine::WebSystem::RecentRequests()) {
    // The inner pairs each start with a string, which makes the JSON library build an object from
    // them and not a nested array.
    requests.push_back({{"method", engine::HttpMethodName(r.method)}, {"address", r.address}, {"status", r.status}});
  }
  Json j = Json::object();
  j["requests"] = requests;
  // A script waits for answers with "until /network/inFlight 0".
  j["inFlight"] = engine::WebSystem::InFlightCount();
  return j;
}
}  // namespace

// Registers functions and not values, so each answer is built from the state at the moment it is
// asked for. Config goes through its own helper so that the first registration and the later ones
// stay the same.
void RegisterShellInspector() {
  engine::Inspector::Register("spinner", SpinnerState);
  engine::Inspector::Register("question", QuestionState);
  engine::Inspector::Register("popup", PopupState);
  engine::Inspector::Register("menu", MenuState);
  engine::Inspector::Register("auth", AuthState);
  engine::Inspector::Register("loading", LoadingState);
  RegisterConfigInspector();
  engine::Inspector::Register("profile", ProfileState);
  engine::Inspector::Register("progress", ProgressState);
  engine::Inspector::Register("ftue", FtueState);
  engine::Inspector::Register("forceUpdate", ForceUpdateState);
  engine::Inspector::Register("network", NetworkState);
  engine::Inspector::Register("analytics", [] {
    Json j = Json::object();
    Json sdk = Json::array();
    // Without a current trail the "sdk" list stays empty, but the key is still there, as is
    // "events".
    if (auto* trail = Orvane::Common::Analytics::GameAnalyticsTrail::Current()) {
      for (const auto& call : trail->calls()) sdk.push_back(call);
    }
    j["sdk"] = sdk;
    // The service events exactly as sent, newest last.
    Json events = Json::array();
    for (const auto& text : Orvane::Common::Analytics::EventsManager::SentEvents()) events.push_back(text);
    j["events"] = events;
    return j;
  });
}
