/*
 * Loads the player's profile and puts it on the screen. InitializeProfile first shows the balances
 * kept on the device, then sends the request; the answer overwrites the texts, updates the stored
 * Tokari and reaches the listeners and the caller's callback, in that order. OnEnable runs the
 * same load under the waiting overlay, which either outcome must take down again.
 */
#include "ui/profile/ProfileUI.h"

#include <string>

#include "common/persistence/PrefsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "ui/profile/ProfileAPI.h"
#include "ui/shell/HCUIManager.h"
#include "ui/shell/PopupUI.h"
#include "ui/shell/iOSBackHandler.h"

namespace Orvane::Common::UI {

using Orvane::Common::PersistentStorage::PrefsManager;

namespace {
void SetText(const engine::Ref<engine::Text>& t, const std::string& s) {
  if (auto* text = t.get()) text->text = s;
}
void HideWaiting() {
  if (HCUIManager::Instance) HCUIManager::Instance->ShowWaitingScreen(false);
}
}  // namespace

ProfileAPI* ProfileUI::FindProfileAPI() {
  // The result is kept in profileAPI, so a search runs only while that reference is empty. It can
  // still be null afterwards, and callers must check.
  if (!profileAPI && HCUIManager::Instance) profileAPI = HCUIManager::Instance->GetComponent<ProfileAPI>();
  if (!profileAPI) profileAPI = world().FindObjectOfType<ProfileAPI>(true);
  return profileAPI.get();
}

void ProfileUI::InitializeProfile(std::function<void(const Profile&)> callback, std::function<void()> onFailed) {
  // Neither callback runs in this case, so a caller must not wait for one.
  if (HCUIManager::IsOfflineVersion) return;
  SetText(tokariText, std::to_string(PrefsManager::Tokari()));
  SetText(coinsText, std::to_string(PrefsManager::Coins()));
  SetText(xpText, "0");
  auto* api = FindProfileAPI();
  if (!api) {
    engine::Log::Error("No ProfileAPI to fetch the profile with");
    if (onFailed) onFailed();
    return;
  }
  // The request may outlast the screen. The answer then skips ShowProfile, but still stores the
  // balance, raises the event and calls the callback.
  engine::Ref<ProfileUI> self(this);
  api->GetProfile(
      [self, callback = std::move(callback)](const Profile& loaded) {
        engine::Debug::Log("Get profile called");
        HideWaiting();
        // Copied first: a listener below may start another fetch.
        const Profile p = loaded;
        if (auto* ui = self.get()) ui->ShowProfile(p);
        PrefsManager::SetTokari(p.orvanes);
        HCUIManager::OnProfileLoaded.Invoke(p);
        if (callback) callback(p);
      },
      std::move(onFailed));
  // Saving stays off until OnHobbiesPress or OnSelectingHobby counts exactly three choices.
  if (auto* button = hobbySaveButton.get()) button->interactable = false;
}

void ProfileUI::ShowProfile(const Profile& p) {
  SetText(orvaneIDText, p.username);
  SetText(nameText, p.name);
  SetText(emailText, MaskEmail(p.parentEmail));
  SetText(tokariText, std::to_string(p.orvanes));
  SetText(xpText, p.brainPoints);
  SetText(referralCodeText, p.referralCode);
  // What the child saved before, on any device.
  SetHobbies(p.hobbies);
  // An empty game leaves the name and picture already shown.
  if (!p.game.empty()) SetFavouriteGame(p.game);
}

void ProfileUI::Back() { gameObject()->SetActive(false); }

void ProfileUI::OnEnable() {
  if (HCUIManager::IsOfflineVersion) return;
  if (auto* hc = HCUIManager::Instance) {
    hc->CheckReshreshToken();
    hc->ShowWaitingScreen(true);
  }
  // A refusal must not leave the overlay over the screen for good.
  InitializeProfile(nullptr, [] { HideWaiting(); });
  // Clearing the field without notifying means its input handler does not run, so the submit
  // button is switched off by hand.
  if (auto* input = referredByInput.get()) input->SetTextWithoutNotify("");
  if (auto* button = refferalCodeSubmitBtn.get()) button->interactable = false;
}

void ProfileUI::Update() {
  if (!iOSBackHandler::BackPressed()) return;
  auto* hc = HCUIManager::Instance;
  if (hc && hc->popupUI && hc->popupUI->isShown()) return;
  Back();
}

}  // namespace Orvane::Common::UI
