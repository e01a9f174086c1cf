#pragma once
#include "engine/core/MonoBehaviour.h"

namespace engine {
class Slider;
class Text;
class Toggle;
}  // namespace engine

namespace Orvane::Common::UI {

// The settings screen: music and effects volume sliders and the app's
// version. A slider's change goes out as the app controller's volume event;
// the menu scene manager stores it and the sound handler applies it.
class SettingsUI : public engine::MonoBehaviour {
 public:
  // Where "About" leads: the privacy portal (a setting).
  static constexpr const char* kPrivacyUrlSetting = "/links/privacyUrl";

  engine::Slider* musicSlider = nullptr;
  engine::Slider* sfxSlider = nullptr;
  engine::Toggle* notificationToggle = nullptr;  // shown, not used yet
  engine::Text* versionText = nullptr;

  void OnEnable() override;
  void Update() override;

  void OnMusicSliderUpdate(float val);
  void OnSFXSliderUpdate(float val);
  void OnCloseButtonPress();
  void About();
};

}  // namespace Orvane::Common::UI
