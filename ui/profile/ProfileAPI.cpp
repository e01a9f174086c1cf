/*
 * Talks to the backend for the profile, the hobbies and the favourite game. Each call first gets a
 * bearer header, which also creates the request handlers, then sends its request and reports
 * through callbacks. A fetched profile is kept twice in static members: as the raw "data" JSON by
 * KeepRawProfile and as the typed Profile by GetProfile's success callback, which also reads the
 * raw copy.
 */
#include "ui/profile/ProfileAPI.h"

#include "common/auth/UserAuthenticationToken.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"
#include "engine/core/World.h"
#include "ui/profile/FavouriteGameNetworkFormData.h"
#include "ui/profile/FavouriteGameReturnData.h"
#include "ui/profile/HobbiesNetworkFormData.h"
#include "ui/profile/HobbiesReturnData.h"
#include "ui/profile/ProfileReturnData.h"
#include "ui/shell/HCUIManager.h"

namespace Orvane::Common::UI {

using Orvane::Common::API::APIDataSO;
using Orvane::Common::API::Headers;
using Orvane::Common::API::NetworkError;
using Orvane::Common::API::NetworkRequestHandler;
using Orvane::Common::Authentication::UserAuthenticationToken;

Profile ProfileAPI::profile;
std::optional<std::string> ProfileAPI::profileJson;
engine::json::Json ProfileAPI::profileJO = engine::json::Json::object();

namespace {
engine::StaticReset reset([] {
  ProfileAPI::profile = Profile{};
  ProfileAPI::profileJson.reset();
  ProfileAPI::profileJO = engine::json::Json::object();
});

void LogFailure(const NetworkError& error) {
  NetworkRequestHandler::LogNetworkError(error);
  // The envelope's message is written for the player; the body stays out.
  if (!error.errorPayload.message.empty()) engine::Log::Error(error.errorPayload.message);
}

void Popup(const std::string& title, const std::string& message) {
  if (HCUIManager::Instance) {
    HCUIManager::Instance->ShowMessage(title, message, "OK", "");
  } else {
    engine::Debug::LogWarning("No app controller for the popup: " + title);
  }
}
}  // namespace

void ProfileAPI::Start() { EnsureHandlers(); }

// Fills in only what is missing, so values set from outside stay. The API table has to be found
// before the handlers, which are constructed with it.
void ProfileAPI::EnsureHandlers() {
  if (!apiData) apiData = APIDataSO::FromSettings();
  if (!authenticationToken) authenticationToken = world().FindObjectOfType<UserAuthenticationToken>(true);
  if (!getRequest) getRequest = std::make_unique<NetworkRequestHandler>(this, apiData);
  if (!postRequest) postRequest = std::make_unique<NetworkRequestHandler>(this, apiData);
}

// Runs EnsureHandlers first, so callers may use getRequest and postRequest without a check once
// they have called this.
std::optional<std::string> ProfileAPI::Bearer() {
  EnsureHandlers();
  auto* holder = authenticationToken.get();
  if (!holder || holder->token().accessToken.empty()) {
    engine::Log::Error("IDToken not found");
    return std::nullopt;
  }
  return "Bearer " + holder->token().accessToken;
}

// An absent "error" or a plain false lets the answer through; any other value, even null or 0,
// stops it. Text that does not parse is no object and is dropped as well, and the last copy stays.
void ProfileAPI::KeepRawProfile(const std::string& body) {
  auto doc = engine::json::Json::parse(body, nullptr, false);
  if (!doc.is_object()) return;
  // A refusal's "data" is no profile.
  if (auto error = doc.find("error"); error != doc.end() && !(error->is_boolean() && !error->get<bool>())) return;
  auto it = doc.find("data");
  if (it == doc.end() || !it->is_object()) return;
  // Text and parsed form are replaced together, so they describe the same answer.
  profileJson = it->dump();
  profileJO = *it;
}

void ProfileAPI::GetProfile(std::function<void(const Profile&)> callback, std::function<void()> onFailed) {
  // Each request answers its own caller: two callers in flight each hear
  // their own answer.
  profileAction = callback;
  profileFailedAction = onFailed;
  auto bearer = Bearer();
  if (!bearer) {
    // No request is made without a token, so this runs before GetProfile returns.
    if (onFailed) onFailed();
    return;
  }
  // The answer may come after this component is destroyed. The reference then reads null and the
  // callbacks stop without touching anything.
  engine::Ref<ProfileAPI> self(this);
  getRequest->Get<ProfileReturnData>(
      PROFILE_API_ID,
      [self, callback, onFailed](const ProfileReturnData& answer) {
        if (!self.get()) return;
        // A delivered answer can still be a refusal; the typed profile is left as it was.
        if (answer.error) {
          Popup("Failed", "Failed to load profile");
          if (onFailed) onFailed();
          return;
        }
        // Stored before the callback runs, so code reached from it already sees the new profile in
        // the static member. The XP step below needs KeepRawProfile to have taken the same answer
        // first.
        profile = answer.data;
        // XP may come as a number; it is shown as it comes.
        if (auto it = profileJO.find("brainPoints"); it != profileJO.end() && it->is_number()) {
          // The number's JSON text becomes the string: 120 gives "120".
          profile.brainPoints = it->dump();
        }
        if (callback) callback(profile);
      },
      [self, onFailed](const NetworkError& error) {
        if (!self.get()) return;
        LogFailure(error);
        // Nothing is applied: the last profile may be another account's (a
        // logout in between), and its balances would overwrite the device's.
        if (onFailed) onFailed();
        // The caller hears of the failure before the popup is asked for.
        Popup("Failed", "Failed to load profile\n" + error.errorPayload.message);
      },
      [](const std::string& body) { KeepRawProfile(body); }, Headers{{"authorization", *bearer}});
}

void ProfileAPI::SetHobbies(const std::string& hobbies, std::function<void()> callback) {
  setHobbiesAction = std::move(callback);
  auto bearer = Bearer();
  if (!bearer) return;
  engine::Ref<ProfileAPI> self(this);
  // The callback is copied out of the member before it runs, so it may start another store and
  // replace the member without destroying itself mid-call.
  auto done = [self] {
    if (auto* api = self.get()) {
      if (auto action = api->setHobbiesAction) action();
    }
  };
  // Success and network failure both end in the caller's callback; a failure is logged first.
  postRequest->Post<HobbiesNetworkFormData, HobbiesReturnData>(
      HOBBIES_API_ID, HobbiesNetworkFormData(hobbies), [done](const HobbiesReturnData&) { done(); },
      [done](const NetworkError& error) {
        LogFailure(error);
        done();
      },
      Headers{{"authorization", *bearer}});
}

void ProfileAPI::SetFaviuriteGame(const std::string& game, std::function<void()> callback) {
  setFavouriteGameAction = std::move(callback);
  auto bearer = Bearer();
  if (!bearer) return;
  engine::Ref<ProfileAPI> self(this);
  auto done = [self] {
    if (auto* api = self.get()) {
      if (auto action = api->setFavouriteGameAction) action();
    }
  };
  // Works as in SetHobbies, with its own stored callback, so storing a game does not disturb a
  // hobby request in flight.
  postRequest->Post<FavouriteGameNetworkFormData, FavouriteGameReturnData>(
      FAVOURITE_GAME_API_ID, FavouriteGameNetworkFormData(game), [done](const FavouriteGameReturnData&) { done(); },
      [done](const NetworkError& error) {
        LogFailure(error);
        done();
      },
      Headers{{"authorization", *bearer}});
}

}  // namespace Orvane::Common::UI
