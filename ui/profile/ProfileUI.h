#pragma once
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"
#include "ui/profile/Profile.h"

namespace engine {
class Button;
class GameObject;
class Image;
class InputField;
class Text;
}  // namespace engine

namespace Orvane::Common::UI {

class FavouriteGame;
class Hobby;
class ProfileAPI;

// The profile screen of a registered player: who the player is (the
// parent's e-mail masked), the balances and XP, the player's own referral
// code to share, three hobbies and a favourite game picked from tiles (the
// saved ones are shown when the profile arrives), a friend's referral code,
// logout, account deletion and a mail to the maker's support. Sharing,
// deletion and the mail wait for the grown-up check.
//
// InitializeProfile is also the app's way to load the profile (start-up,
// after login and registration), so it works while the screen is hidden:
// the request runs on ProfileAPI, on the app controller's object.
class ProfileUI : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Text> coinsText;
  engine::Ref<engine::Text> tokariText;
  engine::Ref<engine::Text> xpText;
  engine::Ref<engine::Text> orvaneIDText;  // the user name
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Text> emailText;
  engine::Ref<engine::Text> referralCodeText;
  engine::Ref<engine::Button> hobbySaveButton;
  engine::Ref<engine::Text> favouriteGameNameText;
  engine::Ref<engine::Image> favouriteGameSprite;
  std::vector<Hobby*> selectedHobbies;  // the three the screen shows
  engine::GameObject* favouriteGameUI = nullptr;
  engine::GameObject* hobbiesUI = nullptr;
  std::vector<FavouriteGame*> favouriteGames;
  std::vector<Hobby*> hobbies;  // the picker's tiles
  engine::Ref<engine::InputField> referredByInput;
  engine::Ref<engine::Button> refferalCodeSubmitBtn;
  // The picker's current choice, oldest first.
  std::list<Hobby*> choosedHobbies;
  // Found on the app controller's object when not set.
  engine::Ref<ProfileAPI> profileAPI;

  static constexpr size_t kHobbiesToPick = 3;
  static constexpr const char* kReferralPath = "//v2/validate-referral-code";
  static constexpr const char* kBackendUrlSetting = "/backend/baseUrl";
  static constexpr const char* kSupportMailSetting = "/links/contactMail";

  // "p•••@example.org": enough for a parent to know the address, too little
  // for a classmate looking at the screen.
  static std::string MaskEmail(const std::string& email);

  // Shows the balances kept on the device and fetches the profile; when it
  // arrives, fills the screen, raises HCUIManager::OnProfileLoaded and then
  // calls `callback` (may be empty). In the offline edition nothing happens.
  // `onFailed` hears a refused profile, a missing sign-in, or a failed fetch
  // while no profile has arrived yet (see ProfileAPI::GetProfile).
  void InitializeProfile(std::function<void(const Profile&)> callback, std::function<void()> onFailed = nullptr);

  // Hides the screen.
  void Back();
  void Logout();
  void DeleteAccount();
  void Help();
  void OnFavouriteGamePress();
  void OnHobbiesPress();
  void SaveFavouriteGame();
  void OnSelectingHobby(Hobby* selected);
  void SaveHobbies();
  void ShareCode();
  void OnRefferCodeInput();
  void ValidateReferralCode();
  // Shows these hobbies (names, matched ignoring case) and turns the
  // picker's tiles on for exactly them.
  void SetHobbies(const std::vector<std::string>& names);
  void SetFavouriteGame(const std::string& game);

  // Shown: the waiting overlay comes up and the profile is fetched again.
  void OnEnable() override;
  void Update() override;

 private:
  ProfileAPI* FindProfileAPI();
  void ShowProfile(const Profile& p);
  void OnReferralAnswer(const std::string& body);
  // Set while the pickers change toggles themselves.
  bool settingToggles_ = false;
};

}  // namespace Orvane::Common::UI
