/*
 * Connects the main menu's buttons to the screens that HCUIManager holds, looking each one up at
 * the moment of the press. A shared helper shows the screen or falls back to a popup and tells the
 * caller which it was. Enabling the menu hides the account buttons and, online, sets them again
 * from the login state, together with the week reward button. Play works differently: it hides the
 * menu and passes control to the listeners of OnPlay. The level label, dots and boss picture are
 * computed from the level passed in.
 */
#include "ui/shell/MainMenuUI.h"

#include "ui/profile/ProfileAPI.h"
#include "ui/weekreward/WeekRewardButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/profile/ProfileUI.h"
#include "ui/shell/ComingSoon.h"
#include "ui/shell/GameplayUI.h"
#include "ui/account/SignInUI.h"
#include "ui/shell/HCUIManager.h"
#include "ui/shell/LevelSelectionUI.h"

namespace Orvane::Common::UI {

namespace {
void ButtonSound() {
  if (auto* hc = HCUIManager::Instance) hc->OnButtonSoundPlay.Invoke();
}
// Screens of later parts of the game: until one is there its button only
// says so, with a "Coming soon" popup the child can close with Enter.
// Returns whether the screen was shown.
bool Open(engine::GameObject* screen, const char* name, const char* childWords) {
  if (!screen) {
    // The log gets the technical name, while the popup gets childWords, the wording meant for the
    // player.
    engine::Debug::Log(std::string("The ") + name + " screen is not in this build yet");
    ShowComingSoon(childWords);
    return false;
  }
  screen->SetActive(true);
  return true;
}
// Takes a pointer to member so that callers can name a field without first testing for the
// controller. A missing controller then looks like a missing screen and ends in the popup.
engine::GameObject* Screen(engine::GameObject* HCUIManager::*field) {
  return HCUIManager::Instance ? HCUIManager::Instance->*field : nullptr;
}
}  // namespace

void MainMenuUI::OnEnable() {
  // Both buttons start hidden because offline nothing after this shows them. Online,
  // UpdateLoginStatus then turns on the one that fits.
  if (authButton) authButton->SetActive(false);
  if (profileButton) profileButton->SetActive(false);
  if (!HCUIManager::IsOfflineVersion) UpdateLoginStatus();
  if (auto* hc = HCUIManager::Instance) hc->OnCustomiseClose.AddListener(this, [this] { OnCustomiseClose(); });
}

void MainMenuUI::OnDisable() {
  if (auto* hc = HCUIManager::Instance) hc->OnCustomiseClose.RemoveListener(this);
}

void MainMenuUI::UpdateLoginStatus() {
  // Without a controller the player counts as logged out.
  bool registered = HCUIManager::Instance && HCUIManager::Instance->isLogIn();
  if (authButton) authButton->SetActive(!registered);
  if (profileButton) profileButton->SetActive(registered);
  UpdateRewardButtonStatus();
}

void MainMenuUI::UpdateRewardButtonStatus() {
  if (!weekRewardButton) return;
  auto* hc = HCUIManager::Instance;
  const auto& profile = ProfileAPI::profileJO;
  // A profile that is not an object gets end() instead of a search. The test below checks
  // is_object before it looks at the iterator, so the flag is read only when it points to a real
  // member.
  auto flag = profile.is_object() ? profile.find("show_onboarding_reward") : profile.end();
  const bool offered = hc && hc->isLogIn() && profile.is_object() && flag != profile.end() && flag->is_boolean() &&
                       flag->get<bool>();
  weekRewardButton->SetActive(offered);
  if (!offered) return;
  // This is the component's own SetActive, called once its object is already on.
  if (auto* button = weekRewardButton->GetComponent<WeekRewardButton>()) button->SetActive();
}

int MainMenuUI::DotsForLevel(int level) {
  // Levels go in groups of five: level 7 gives 2, while level 10 leaves remainder 0, which becomes
  // 5 so that the last level of a group lights the whole row.
  int n = level % 5;
  return n == 0 ? 5 : n;
}

// Levels 1 to 5 give 0, 6 to 10 give 1, 11 to 15 give 2, and level 16 starts again at 0.
int MainMenuUI::BossIndexForLevel(int level) {
  // Truncating division and remainder, as the dots count towards the boss.
  return ((level - 1) / 5) % 3;
}

void MainMenuUI::UpdateLevelNumber(int level) {
  if (levelNumberText) levelNumberText->text = "Level " + std::to_string(level);
  int dots = DotsForLevel(level);
  for (size_t i = 0; i < levelsIndicator.size(); ++i) {
    // Every dot is set on each call, so going from level 5 to 6 turns four of them off again.
    if (levelsIndicator[i]) levelsIndicator[i]->SetActive(static_cast<int>(i) < dots);
  }
  int boss = BossIndexForLevel(level);
  // The index is negative from level -4 down (-5 / 5 is -1), and the list may be shorter than
  // three. In both cases the previous picture stays.
  if (bossImage && boss >= 0 && boss < static_cast<int>(bossSprites.size())) bossImage->sprite = bossSprites[boss];
}

void MainMenuUI::OnSettingsButtonPress() {
  Open(Screen(&HCUIManager::settingsUI), "settings", "Settings");
  ButtonSound();
}

void MainMenuUI::OnLevelSelectButtonPress() {
  if (auto* hc = HCUIManager::Instance; hc && hc->levelSelectionUI) hc->levelSelectionUI->gameObject()->SetActive(true);
  ButtonSound();
}

void MainMenuUI::OnCustomiseButtonPress() {
  // With no shop to show, the menu stays up rather than strand the player.
  if (Open(Screen(&HCUIManager::shopUI), "shop", "The shop")) gameObject()->SetActive(false);
  ButtonSound();
}

void MainMenuUI::OnCustomiseClose() {
  gameObject()->SetActive(true);
  ButtonSound();
}

void MainMenuUI::OnAuthButtonPress() {
  auto* hc = HCUIManager::Instance;
  // signInUI is a component, not a GameObject, so Screen cannot fetch it. Passing null for a
  // missing one still leads to the popup.
  Open(hc && hc->signInUI ? hc->signInUI->gameObject() : nullptr, "sign-in", "Signing in");
  ButtonSound();
}

void MainMenuUI::OnAboutButtonPress() {
  Open(Screen(&HCUIManager::aboutUI), "about", "The about page");
  ButtonSound();
}

void MainMenuUI::OnPlayButtonPress() {
  auto* hc = HCUIManager::Instance;
  // With no listener nothing would start, so the menu stays up and only the sound is played.
  if (hc && hc->OnPlay.ListenerCount() > 0) {
    gameObject()->SetActive(false);
    if (hc->gameplayUI) hc->gameplayUI->gameObject()->SetActive(true);
    // Comes after the switch of screens because a listener may load another scene straight away,
    // as MenuManager does for the warm-up.
    hc->OnPlay.Invoke();
  }
  ButtonSound();
}

void MainMenuUI::OnProfileButtonPress() {
  auto* hc = HCUIManager::Instance;
  // Without a connection the press does nothing at all, not even the popup.
  if (hc && hc->IsInternetConnected()) Open(hc->profileUI ? hc->profileUI->gameObject() : nullptr, "profile", "Your profile");
}

void MainMenuUI::OnLumoraButtonPress() { Open(Screen(&HCUIManager::lumoraUI), "games hub", "More games"); }

void MainMenuUI::OnCompetitionPress() { Open(Screen(&HCUIManager::competitionManager), "competition", "Competitions"); }

}  // namespace Orvane::Common::UI
