// The profile screen's buttons: the two pickers, the referral code (own and
// a friend's), logout, deletion and the help mail.
#include <cctype>
#include <cstdlib>

#include "common/api/WebRequest.h"
#include "common/auth/UserAuthenticationToken.h"
#include "common/persistence/PrefsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/platform/ShareSheet.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "ui/account/GrownUpCheck.h"
#include "ui/profile/FavouriteGame.h"
#include "ui/profile/Hobby.h"
#include "ui/profile/ProfileAPI.h"
#include "ui/profile/ProfileUI.h"
#include "ui/shell/HCUIManager.h"

namespace Orvane::Common::UI {

using Orvane::Common::PersistentStorage::PrefsManager;

namespace {

// Compares byte by byte after the length check, so "Chess" equals "chess" but not "chess ". The
// casts matter: std::tolower is undefined for a negative char, which a byte above 127 can be.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// Takes its own copy of the text, so the tile's name passed in keeps its case. It works on single
// bytes and never changes the length.
std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

void Waiting(bool show) {
  if (auto* hc = HCUIManager::Instance) hc->ShowWaitingScreen(show);
}

void Popup(const std::string& title, const std::string& message, std::function<void(bool)> then = nullptr) {
  if (auto* hc = HCUIManager::Instance) hc->ShowMessage(title, message, "OK", "", std::move(then));
}

// The two ends move towards each other and b never passes a, so a text of blanks gives "". For "
// AB1 " a stops at 1 and b at 4, and the three characters between are returned.
std::string Trim(const std::string& text) {
  size_t a = 0, b = text.size();
  while (a < b && std::isspace(static_cast<unsigned char>(text[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1]))) --b;
  return text.substr(a, b - a);
}

}  // namespace

// Text without an "@", or with nothing before it, becomes bare dots so that none of it shows; an
// empty text stays empty. The number of dots is fixed and does not give away the length. The loop
// steps over UTF-8 continuation bytes (10xxxxxx), so a two-byte first letter is kept whole instead
// of being cut into a broken character.
std::string ProfileUI::MaskEmail(const std::string& email) {
  const auto at = email.find('@');
  if (at == std::string::npos || at == 0) return email.empty() ? "" : "•••";
  // The first character (whole, should it be more than one byte), then dots.
  size_t first = 1;
  while (first < at && (static_cast<unsigned char>(email[first]) & 0xC0) == 0x80) ++first;
  return email.substr(0, first) + "•••" + email.substr(at);
}

// ---- account buttons ----------------------------------------------------

void ProfileUI::Logout() {
  // The answer comes later, when the screen may be gone. Both the manager and the screen are
  // therefore looked up again inside the callback.
  engine::Ref<ProfileUI> self(this);
  if (auto* hc = HCUIManager::Instance) {
    hc->ShowMessage("Logout?", "Do you want to logout?", "YES", "NO", [self](bool yes) {
      if (!yes) return;
      if (auto* hc2 = HCUIManager::Instance) hc2->Logout();
      if (auto* ui = self.get()) ui->Back();
    });
  }
}

void ProfileUI::DeleteAccount() {
  if (auto* hc = HCUIManager::Instance) hc->DeleteAccount();
}

void ProfileUI::Help() {
  GrownUpCheck::Ask([] {
    const std::string address = engine::Settings::GetString(kSupportMailSetting);
    if (address.empty()) {
      engine::Debug::Log("No support address in the settings");
      return;
    }
    // The spaces in the subject are written as %20 because a mailto link cannot hold plain ones.
    engine::platform::UrlOpener::OpenURL("mailto:" + address + "?subject=Glyph%20Dash%20help");
  });
}

void ProfileUI::ShareCode() {
  GrownUpCheck::Ask([] {
    // The code is read when the callback runs, from the profile ProfileAPI holds. The callback
    // captures nothing of this screen, so it does not depend on the screen still being there.
    engine::platform::ShareSheet::Get().Share("Glyph Dash", "My referral code is\n" + ProfileAPI::profile.referralCode);
  });
}

// ---- hobbies ---------------------------------------------------------------

void ProfileUI::OnHobbiesPress() {
  if (hobbiesUI) hobbiesUI->SetActive(true);
  // InitializeProfile switched the button off, so it is worked out again here: three saved hobbies
  // make it usable at once, without a new choice.
  if (auto* button = hobbySaveButton.get()) button->interactable = choosedHobbies.size() == kHobbiesToPick;
}

// Keeps choosedHobbies to the last three tiles switched on. With A, B, C chosen, switching on D
// makes the list B, C, D and turns A's toggle off. Removing a tile before adding it at the back
// prevents duplicates and makes it the newest.
void ProfileUI::OnSelectingHobby(Hobby* selected) {
  if (settingToggles_ || !selected || !selected->toggle) return;
  if (selected->toggle->isOn()) {
    choosedHobbies.remove(selected);
    choosedHobbies.push_back(selected);
    if (choosedHobbies.size() > kHobbiesToPick) {
      Hobby* oldest = choosedHobbies.front();
      choosedHobbies.pop_front();
      // Should SetIsOn report the change back to this method, the flag makes that nested call
      // return at once and leave the list alone.
      settingToggles_ = true;
      if (oldest->toggle) oldest->toggle->SetIsOn(false);
      settingToggles_ = false;
    }
  } else {
    choosedHobbies.remove(selected);
  }
  if (auto* button = hobbySaveButton.get()) button->interactable = choosedHobbies.size() == kHobbiesToPick;
}

// Saves the tiles that are on, in the order of the tiles and not of the choosing, as one text such
// as "Art,Chess". The screen shows the new hobbies before the request is sent and does not wait
// for its outcome.
void ProfileUI::SaveHobbies() {
  std::vector<std::string> names;
  std::string text;
  for (auto* hobby : hobbies) {
    if (!hobby->toggle || !hobby->toggle->isOn()) continue;
    names.push_back(hobby->Name());
    text += (text.empty() ? "" : ",") + hobby->Name();
  }
  engine::Debug::Log(text);
  Waiting(true);
  // This also rebuilds choosedHobbies from names, so from here on the "oldest" choice is the first
  // tile in picker order.
  SetHobbies(names);
  auto* api = FindProfileAPI();
  engine::GameObject* picker = hobbiesUI;
  engine::Ref<ProfileUI> self(this);
  auto done = [self, picker] {
    Waiting(false);
    // The picker is a plain pointer that cannot tell whether its object still exists, so it is
    // touched only while the screen does. The overlay comes down in either case.
    if (self.get() && picker) picker->SetActive(false);
  };
  // Without an API the same closing step runs directly; otherwise the overlay raised above would
  // stay up.
  if (!api) {
    done();
    return;
  }
  api->SetHobbies(text, done);
}

// Slot j shows the tile whose name matches names[j]; a name that matches no tile changes no slot.
// Names beyond the last slot are not shown, but still switch their tiles on.
void ProfileUI::SetHobbies(const std::vector<std::string>& names) {
  for (size_t j = 0; j < names.size() && j < selectedHobbies.size(); ++j) {
    for (auto* tile : hobbies) {
      if (!SameIgnoringCase(tile->Name(), names[j])) continue;
      auto* shown = selectedHobbies[j];
      if (shown->hobbyNameText) shown->hobbyNameText->text = tile->Name();
      if (shown->image && tile->image) shown->image->sprite = tile->image->sprite;
      shown->gameObject()->SetActive(true);
    }
  }
  // OnSelectingHobby must stay out while the toggles are set one after another, or it could edit
  // choosedHobbies halfway through.
  settingToggles_ = true;
  for (auto* tile : hobbies) {
    bool on = false;
    for (const auto& name : names) on = on || SameIgnoringCase(tile->Name(), name);
    if (tile->toggle) tile->toggle->SetIsOn(on);
  }
  settingToggles_ = false;
  // The choice, oldest first, in the order it was saved.
  choosedHobbies.clear();
  // Names form the outer loop so that the list follows their order. Looping over the tiles first
  // would give tile order, and OnSelectingHobby would then drop a different hobby as the oldest.
  for (const auto& name : names) {
    for (auto* tile : hobbies) {
      if (SameIgnoringCase(tile->Name(), name)) choosedHobbies.push_back(tile);
    }
  }
}

// ---- favourite game ------------------------------------------------------

void ProfileUI::OnFavouriteGamePress() {
  if (favouriteGameUI) favouriteGameUI->SetActive(true);
}

// The first tile that is on is saved and the method returns. With none on, nothing is sent and the
// picker stays open.
void ProfileUI::SaveFavouriteGame() {
  for (auto* tile : favouriteGames) {
    if (!tile->toggle || !tile->toggle->isOn()) continue;
    FavouriteGame::favouiteGameName = tile->gameName;
    SetFavouriteGame(tile->gameName);
    Waiting(true);
    engine::GameObject* picker = favouriteGameUI;
    engine::Ref<ProfileUI> self(this);
    auto done = [self, picker] {
      Waiting(false);
      if (self.get() && picker) picker->SetActive(false);
    };
    if (auto* api = FindProfileAPI()) {
      api->SetFaviuriteGame(tile->gameName, done);
    } else {
      done();
    }
    return;
  }
}

void ProfileUI::SetFavouriteGame(const std::string& game) {
  // The name is kept even when no tile matches it; the text and picture then stay as they were.
  FavouriteGame::favouiteGameName = game;
  for (auto* tile : favouriteGames) {
    if (!SameIgnoringCase(tile->gameName, game)) continue;
    if (auto* text = favouriteGameNameText.get()) text->text = Upper(tile->gameName);
    if (auto* picture = favouriteGameSprite.get(); picture && tile->image) picture->sprite = tile->image->sprite;
    if (tile->toggle) tile->toggle->SetIsOn(true);
    return;
  }
}

// ---- a friend's referral code --------------------------------------------

void ProfileUI::OnRefferCodeInput() {
  auto* input = referredByInput.get();
  if (auto* button = refferalCodeSubmitBtn.get()) button->interactable = input && !input->text().empty();
}

void ProfileUI::ValidateReferralCode() {
  auto* hc = HCUIManager::Instance;
  auto* input = referredByInput.get();
  if (!hc || !input || input->text().empty()) return;
  if (!hc->IsInternetConnected()) return;
  auto* token = hc->userAuthenticationToken;
  if (!token || token->token().accessToken.empty() || !hc->webRequest) {
    engine::Log::Error("IDToken not found");
    return;
  }
  // kReferralPath brings its own leading slashes, so those at the end of the base are removed. The
  // joined address is then the same however the setting ends.
  std::string base = engine::Settings::GetString(kBackendUrlSetting);
  while (!base.empty() && base.back() == '/') base.pop_back();
  engine::json::Json body = {{"token", token->token().accessToken}, {"referralCode", Trim(input->text())}};
  Waiting(true);
  engine::Ref<ProfileUI> self(this);
  hc->webRequest->PostRequest(base + kReferralPath, body.dump(), [self](const std::string& answer) {
    // Comes before the check of the screen, so the overlay goes away even if the screen no longer
    // exists.
    Waiting(false);
    if (auto* ui = self.get()) ui->OnReferralAnswer(answer);
  });
}

void ProfileUI::OnReferralAnswer(const std::string& body) {
  // With the last argument false, malformed text does not throw but gives a discarded value. That
  // is not an object, so both checks below fail and "Operation error" is shown.
  auto answer = engine::json::Json::parse(body, nullptr, false);
  // Success is tested first, so an answer holding both fields counts as a success. The amount must
  // be a JSON integer: 50 passes, while 50.0 or "50" does not.
  if (answer.is_object() && answer.contains("tokariEarned") && answer["tokariEarned"].is_number_integer()) {
    const int earned = answer["tokariEarned"].get<int>();
    engine::Ref<ProfileUI> self(this);
    // The count-up and the balance come with either answer to the popup.
    Popup("Success", "Successfully Referred", [self, earned](bool) {
      auto* ui = self.get();
      int shown = PrefsManager::Tokari();
      // While the screen exists, the sum starts from the number it shows, otherwise from the
      // stored balance. With 120 shown and 50 earned, 170 goes to both the text and the store.
      if (ui && ui->tokariText) shown = std::atoi(ui->tokariText->text.c_str());
      const int total = shown + earned;
      if (ui && ui->tokariText) ui->tokariText->text = std::to_string(total);
      PrefsManager::SetTokari(total);
      if (ui && ui->referredByInput) ui->referredByInput->SetTextWithoutNotify("");
      if (ui && ui->refferalCodeSubmitBtn) ui->refferalCodeSubmitBtn->interactable = false;
    });
    return;
  }
  if (answer.is_object() && answer.contains("error") && answer["error"].is_string()) {
    Popup("Failed", answer["error"].get<std::string>());
    return;
  }
  Popup("Failed", "Operation error");
}

}  // namespace Orvane::Common::UI
