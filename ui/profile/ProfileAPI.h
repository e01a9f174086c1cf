#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/api/APIDataSO.h"
#include "common/api/NetworkRequestHandler.h"
#include "engine/core/Json.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"
#include "ui/profile/Profile.h"

namespace Orvane::Common::Authentication {
class UserAuthenticationToken;
}

namespace Orvane::Common::UI {

// Fetches the player's profile from the backend and keeps the last copy for
// the whole app; stores the player's hobbies and favourite game. A component
// on the app controller's object, so its requests outlive every screen.
//
// Each profile request answers the caller that made it; a failed fetch
// applies nothing (no stale profile) and reaches only the failure callback.
class ProfileAPI : public engine::MonoBehaviour {
 public:
  static constexpr const char* PROFILE_API_ID = "profile-get-profle-details";
  static constexpr const char* FAVOURITE_GAME_API_ID = "profile-set-favourite-game";
  static constexpr const char* HOBBIES_API_ID = "profile-set-hobbies";

  // The last profile fetched successfully (all empty before the first).
  static Profile profile;
  // The "data" member of the last profile answer as JSON text; absent before
  // the first. Other screens read members that Profile does not carry
  // ("coinsList", "show_onboarding_reward", "creationTime").
  static std::optional<std::string> profileJson;
  // profileJson parsed; an empty object before the first.
  static engine::json::Json profileJO;

  // Found when first needed unless set: the settings' API table and the
  // token holder of the scene.
  std::shared_ptr<const Orvane::Common::API::APIDataSO> apiData;
  engine::Ref<Orvane::Common::Authentication::UserAuthenticationToken> authenticationToken;

  // The callbacks of the latest GetProfile (each request keeps its own).
  std::function<void(const Profile&)> profileAction;
  // Heard when the service refuses the profile (its envelope says error),
  // nobody is signed in, or the fetch fails: a caller that waits for the
  // profile learns that none is coming.
  std::function<void()> profileFailedAction;
  std::function<void()> setHobbiesAction;
  std::function<void()> setFavouriteGameAction;

  // Fetches the profile; `callback` gets it (see profileFailedAction for the
  // ways it can fail).
  void GetProfile(std::function<void(const Profile&)> callback, std::function<void()> onFailed = nullptr);
  // `hobbies`: names separated by ",". The callback runs on every answer.
  void SetHobbies(const std::string& hobbies, std::function<void()> callback);
  void SetFaviuriteGame(const std::string& game, std::function<void()> callback);

  void Start() override;

  // Takes a raw profile answer into profileJson and profileJO when it
  // carries a "data" member.
  static void KeepRawProfile(const std::string& body);

 private:
  void EnsureHandlers();
  // "Bearer <access token>", or nullopt (logged) when nobody is signed in.
  std::optional<std::string> Bearer();
  void FailProfile();

  std::unique_ptr<Orvane::Common::API::NetworkRequestHandler> getRequest;
  std::unique_ptr<Orvane::Common::API::NetworkRequestHandler> postRequest;
};

}  // namespace Orvane::Common::UI
