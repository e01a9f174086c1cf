/*
 * Builds the settings, about and forced-update screens in code and registers them with the app
 * controller or its config, through which they are reached. Each builder makes a root, adds the
 * screen's component, creates the controls with callbacks into that component, and leaves the root
 * hidden. The callbacks hold plain pointers, so a control must not outlive its screen's component.
 * A separate function prepares the menu's sound object for MenuManager.
 */
#include "ui/shell/SettingsScreens.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiFactory.h"
#include "ui/economy/Config.h"
#include "ui/shell/AboutUI.h"
#include "ui/shell/AppInfo.h"
#include "ui/shell/ForceUpdateUI.h"
#include "ui/shell/HCUIManager.h"
#include "ui/shell/KeyboardLayoutPicker.h"
#include "ui/shell/MenuManager.h"
#include "ui/shell/SettingsUI.h"
#include "ui/shell/SoundHandler.h"
#include "ui/shell/UiKit.h"

using engine::Color;
using engine::GameObject;
using namespace Orvane::Common::UI;

namespace {

engine::Transform* T(GameObject* go) { return go->transform(); }

void BuildSettings(engine::World& w, HCUIManager* hc, engine::Transform* root) {
  auto* go = uikit::Node(w, "Settings", root, {0, 0}, {1080, 1920});
  // Replaces the fixed size given above, so that the screen follows its parent's size.
  engine::RectTransform::Ensure(go)->Stretch();
  auto* settings = go->AddComponent<SettingsUI>();
  uikit::Panel(w, "Background", T(go), Color{0.95f, 0.95f, 1, 1}, true);
  uikit::Label(w, "Title", T(go), "Settings", {0, 780}, {800, 120}, 64);
  uikit::Label(w, "Music Label", T(go), "Music", {0, 420}, {600, 80}, 48);
  settings->musicSlider = engine::UiFactory::CreateSlider(T(go), "Music Slider", {0, 320});
  uikit::Label(w, "SFX Label", T(go), "Sound effects", {0, 160}, {600, 80}, 48);
  settings->sfxSlider = engine::UiFactory::CreateSlider(T(go), "SFX Slider", {0, 60});
  // The component is both the listener's key and the receiver, so the slider's changes go straight
  // to SettingsUI.
  settings->musicSlider->onValueChanged.AddListener(settings,
                                                    [settings](float v) { settings->OnMusicSliderUpdate(v); });
  settings->sfxSlider->onValueChanged.AddListener(settings, [settings](float v) { settings->OnSFXSliderUpdate(v); });
  settings->notificationToggle = engine::UiFactory::CreateToggle(T(go), "Notifications", "Notifications", {0, -120});
  KeyboardLayoutPicker::Build(w, T(go), -320);
  settings->versionText = uikit::Label(w, "Version", T(go), "", {0, -700}, {800, 70}, 36);
  uikit::MakeButton(w, "Privacy", T(go), "Privacy", {-220, -540}, {360, 120}, [settings] { settings->About(); });
  uikit::MakeButton(w, "Settings Close", T(go), "Close", {220, -540}, {360, 120},
                    [settings] { settings->OnCloseButtonPress(); });
  go->SetActive(false);
  // Until this is set, the main menu's settings button shows the "Coming soon" popup. Afterwards
  // it activates this object.
  hc->settingsUI = go;
}

void BuildAbout(engine::World& w, HCUIManager* hc, engine::Transform* root) {
  auto* go = uikit::Node(w, "About", root, {0, 0}, {1080, 1920});
  engine::RectTransform::Ensure(go)->Stretch();
  auto* about = go->AddComponent<AboutUI>();
  uikit::Panel(w, "Background", T(go), Color{1, 0.97f, 0.9f, 1}, true);
  auto* content = uikit::Node(w, "Content", T(go), {0, 0}, {1000, 1700});
  about->content = content;

  // The child's page and the parents' page below take up the same area under content, so only one
  // of them should be active at a time.
  auto* kid = uikit::Node(w, "About Kid", T(content), {0, 0}, {1000, 1700});
  uikit::Label(w, "Kid Text", T(kid), "Race the bears by typing fast!", {0, 500}, {900, 300}, 48);
  uikit::MakeButton(w, "For Parents", T(kid), "For parents", {0, -200}, {440, 120}, [about] { about->ShowParentUI(); });
  // MakeButton returns a component, while AboutUI keeps the whole object, hence the gameObject
  // call at the end.
  about->signUpButton = uikit::MakeButton(w, "Sign Up", T(kid), "Sign up", {0, -380}, {440, 120}, [about] {
                          about->SignUpButtonPress();
                        })->gameObject();
  about->aboutKidUI = kid;

  auto* parent = uikit::Node(w, "About Parent", T(content), {0, 0}, {1000, 1700});
  uikit::Label(w, "Parent Text", T(parent), "Glyph Dash helps children practise typing.", {0, 500}, {900, 300}, 44);
  uikit::MakeButton(w, "Learn More", T(parent), "Learn more", {0, -100}, {440, 120},
                    [about] { about->LearnMoreButtonPress(); });
  uikit::MakeButton(w, "Get In Touch", T(parent), "Get in touch", {0, -260}, {440, 120},
                    [about] { about->GetInTouchButtonPress(); });
  about->playstoreImg = uikit::Picture(w, "Store Badge", T(parent), {0, -460}, {360, 110}, "store_badge")->gameObject();
  uikit::MakeButton(w, "Parent Back", T(parent), "Back", {0, -700}, {360, 120}, [about] { about->BackFromParentUI(); });
  // The child's page stays active, so the screen first opens on that one.
  parent->SetActive(false);
  about->aboutParentUI = parent;

  // Attached to the root and not to a page, so it remains while the pages change. "Parent Back"
  // belongs to the parents' page and only leaves that page.
  uikit::MakeButton(w, "About Back", T(go), "Back", {0, -860}, {360, 110}, [about] { about->Back(); });
  go->SetActive(false);
  hc->aboutUI = go;
}

// Above every other screen, and with no way to close it.
void BuildForceUpdate(engine::World& w, HCUIManager* hc, engine::Transform* root) {
  // Gets a canvas of its own, where the other two screens are plain nodes under the root.
  auto* go = uikit::MakeCanvas(w, "Force Update", 99, root)->gameObject();
  auto* screen = go->AddComponent<ForceUpdateUI>();
  uikit::Panel(w, "Background", T(go), Color{0.1f, 0.1f, 0.2f, 1}, true);
  uikit::Label(w, "Message", T(go), "A new version of Glyph Dash is ready. Please update to keep playing.", {0, 200},
               {900, 300}, 52);
  uikit::MakeButton(w, "Update", T(go), "Update", {0, -200}, {440, 140}, [screen] { screen->OnUpdateApp(); });
  go->SetActive(false);
  // The controller is given no field for this screen here: it is reached through config. Without a
  // config it is still built but stays hidden.
  if (hc->config) {
    hc->config->forceUpdateUI = screen;
    hc->config->appInfo = AppInfo::FromSettings();
  }
}

}  // namespace

// hc must not be null, since the builders write to it without a test.
void BuildSettingsScreens(engine::World& w, HCUIManager* hc, engine::Transform* root) {
  BuildSettings(w, hc, root);
  BuildAbout(w, hc, root);
  BuildForceUpdate(w, hc, root);
}

// menuSound must exist, but manager may be null; the caller then still gets the handler as the
// result.
SoundHandler* BuildMenuSoundHandler(engine::World&, MenuManager* manager, GameObject* menuSound) {
  menuSound->tag = "sound";
  auto* handler = menuSound->AddComponent<SoundHandler>();
  // Pairs the source with 0.6 in the handler's list. An object without an AudioSource adds no
  // entry.
  if (auto* source = menuSound->GetComponent<engine::AudioSource>()) handler->musicArray.push_back({0.6f, source});
  // From here on MenuManager's volume handlers reach this sound. They test the pointer, so a
  // volume change before this point is still stored in the preferences.
  if (manager) manager->soundHandler = handler;
  return handler;
}
