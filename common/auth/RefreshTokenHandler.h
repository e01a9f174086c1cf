#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/api/APIDataSO.h"
#include "common/api/IPostRequestHandler.h"
#include "common/auth/AuthenticationToken.h"
#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"
#include "engine/core/StaticReset.h"

namespace engine {
class Text;
}

namespace Orvane::Common::Authentication {

class UserAuthenticationToken;

// Trades the refresh token for a fresh access token at the identity
// provider's token address, and stores the new pair.
class RefreshTokenHandler : public engine::MonoBehaviour {
 public:
  // The token address: absolute, or a path on the backend's base address. Its
  // query carries the provider's key as "key".
  static constexpr const char* REFRESH_TOKEN_URL_SETTING = "/api/refreshTokenUrl";

  std::shared_ptr<const Orvane::Common::API::APIDataSO> apiData;
  engine::Ref<UserAuthenticationToken> authenticationToken;
  std::unique_ptr<Orvane::Common::API::IPostRequestHandler> postRequestHandler;
  bool isRefreshed = false;
  // True when the last refresh that ended was refused by the provider: an
  // HTTP 4xx with its error body. Connection errors and 5xx answers are not
  // refusals; the stored sign-in may still be good.
  bool lastRefreshRefused = false;
  engine::Ref<engine::Text> messageText;
  // The callback of the refresh in progress; a later call replaces it, and
  // every running refresh ends with the one given last.
  std::function<void(bool)> callbackAction;

  static inline bool isOfflineVersion = false;
  // Raised after every successful refresh.
  static inline engine::Event<> OnRefreshToken;

  // The token address from the settings.
  static std::string REFRESH_TOKEN_API();

  // Starts a refresh: callback(true) once the new token is stored,
  // callback(false) when the refresh failed (the old token stays). No access
  // token: logged, nothing sent, no callback. Offline: only marks the token
  // refreshed.
  void RefreshToken(std::function<void(bool)> callback = nullptr);
  bool IsTokenRefreshed() const { return isRefreshed; }

 private:
  engine::Routine RefreshRoutine();
  // The new token from a success answer; nullopt when the answer lacks a
  // token or a readable lifetime.
  std::optional<AuthenticationToken> NewToken(const std::string& body, bool isRegisteredUser) const;
  void Fail(const std::string& body, long status);
  void Finish(bool refreshed);

  static engine::StaticReset staticReset;
};

}  // namespace Orvane::Common::Authentication
