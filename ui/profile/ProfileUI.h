#pragma once
#include <functional>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"
#include "ui/profile/Profile.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace Orvane::Common::UI {

class ProfileAPI;

// The profile screen of a registered player. For now it shows who the player
// is and what they hold; the pickers, the referral entry and the account
// buttons come with the rest of the screen.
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
  // Found on the app controller's object when not set.
  engine::Ref<ProfileAPI> profileAPI;

  // Shows the balances kept on the device and fetches the profile; when it
  // arrives, fills the screen, raises HCUIManager::OnProfileLoaded and then
  // calls `callback` (may be empty). In the offline edition nothing happens.
  // `onFailed` hears a refused profile, a missing sign-in, or a failed fetch
  // while no profile has arrived yet (see ProfileAPI::GetProfile).
  void InitializeProfile(std::function<void(const Profile&)> callback, std::function<void()> onFailed = nullptr);

  // Hides the screen.
  void Back();

  // Shown: the waiting overlay comes up and the profile is fetched again.
  void OnEnable() override;
  void Update() override;

 private:
  ProfileAPI* FindProfileAPI();
};

}  // namespace Orvane::Common::UI
