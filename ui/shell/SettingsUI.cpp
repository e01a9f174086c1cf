/*
 * Shows the stored volumes and the version whenever the screen is enabled, and passes slider moves
 * and the close sound on as events of the app controller. It stores no volume itself, and without
 * a controller instance those events are dropped.
 */
#include "ui/shell/SettingsUI.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Settings.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "ui/shell/HCUIManager.h"
#include "ui/shell/iOSBackHandler.h"

namespace Orvane::Common::UI {

void SettingsUI::OnEnable() {
  // Set without notifying: showing the screen is not a volume change.
  if (sfxSlider) sfxSlider->SetValueWithoutNotify(engine::PlayerPrefs::GetFloat("SOUND", 1));
  // A volume that was never stored shows as 1.
  if (musicSlider) musicSlider->SetValueWithoutNotify(engine::PlayerPrefs::GetFloat("MUSIC", 1));
  if (versionText) versionText->text = "Version " + engine::Application::version();
}

void SettingsUI::Update() {
  if (iOSBackHandler::BackPressed()) OnCloseButtonPress();
}

void SettingsUI::OnMusicSliderUpdate(float val) {
  if (auto* hc = HCUIManager::Instance) hc->OnUpdateMusicVolume.Invoke(val);
}

void SettingsUI::OnSFXSliderUpdate(float val) {
  if (auto* hc = HCUIManager::Instance) hc->OnUpdateSFXVolume.Invoke(val);
}

void SettingsUI::OnCloseButtonPress() {
  // The screen hides even when there is no controller to play the button sound.
  gameObject()->SetActive(false);
  if (auto* hc = HCUIManager::Instance) hc->OnButtonSoundPlay.Invoke();
}

void SettingsUI::About() {
  const std::string url = engine::Settings::GetString(kPrivacyUrlSetting);
  // An empty address stops here with a warning, so the opener is never called with one.
  if (url.empty()) {
    engine::Debug::LogWarning("No privacy portal address in the settings");
    return;
  }
  engine::platform::UrlOpener::OpenURL(url);
}

}  // namespace Orvane::Common::UI
