/*
 * Switches the about screen between its child and parent pages and opens the links it finds in the
 * settings. Each enable starts on the child page, and closing the screen just deactivates its
 * object. The back button follows the same path as the on-screen methods.
 */
#include "ui/shell/AboutUI.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/platform/UrlOpener.h"
#include "ui/account/SignUpUI.h"
#include "ui/shell/HCUIManager.h"
#include "ui/shell/iOSBackHandler.h"

namespace Orvane::Common::UI {

namespace {
void OpenSetting(const char* pointer, const std::string& prefix) {
  const std::string value = engine::Settings::GetString(pointer);
  // The value is tested before the prefix is added; otherwise a missing mail setting would open a
  // bare "mailto:".
  if (value.empty()) {
    engine::Debug::LogWarning(std::string("No address in the settings at ") + pointer);
    return;
  }
  engine::platform::UrlOpener::OpenURL(prefix + value);
}
}  // namespace

void AboutUI::OnEnable() {
  if (aboutParentUI) aboutParentUI->SetActive(false);
  if (aboutKidUI) aboutKidUI->SetActive(true);
  auto* hc = HCUIManager::Instance;
  // With no controller the player counts as logged out, so the button shows.
  if (signUpButton) signUpButton->SetActive(!(hc && hc->isLogIn()));
  if (playstoreImg && engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer) {
    playstoreImg->SetActive(false);
  }
}

void AboutUI::Update() {
  if (!iOSBackHandler::BackPressed()) return;
  // Back goes one level at a time: from the parent page the first press returns to the child page
  // and the second closes the screen.
  if (aboutParentUI && aboutParentUI->activeSelf()) {
    BackFromParentUI();
  } else {
    Back();
  }
}

void AboutUI::ShowParentUI() {
  if (aboutKidUI) aboutKidUI->SetActive(false);
  if (aboutParentUI) aboutParentUI->SetActive(true);
}

void AboutUI::BackFromParentUI() {
  if (aboutParentUI) aboutParentUI->SetActive(false);
  if (aboutKidUI) aboutKidUI->SetActive(true);
}

void AboutUI::Back() { gameObject()->SetActive(false); }

void AboutUI::SignUpButtonPress() {
  Back();
  auto* hc = HCUIManager::Instance;
  // The about screen is closed by now, so without a sign-up screen the press just returns the
  // player to what lay behind it.
  if (hc && hc->signUpUI) {
    hc->signUpUI->gameObject()->SetActive(true);
  } else {
    engine::Debug::Log("No sign-up screen in this edition");
  }
}

void AboutUI::LearnMoreButtonPress() { OpenSetting(kAboutUrlSetting, ""); }

// The contact address is a plain mail address in the settings.
void AboutUI::GetInTouchButtonPress() { OpenSetting(kContactMailSetting, "mailto:"); }

void AboutUI::OnUpdateScroll(float, float) {}

}  // namespace Orvane::Common::UI
