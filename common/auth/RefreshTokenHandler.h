#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/api/APIDataSO.h"
#include "common/api/IPostRequestHandler.h"
#include "common/auth/AuthenticationToken.h"
#include "engine/core/Event.h"
#include "engine/core/Json.h"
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
  // True when the last refresh that ended was refused by the provider
  // because of the refresh token itself (unknown, expired or revoked): the
  // stored sign-in is over. Connection errors, 5xx answers and every other
  // refusal (a key the provider does not accept, a malformed request) are
  // not: the stored sign-in may still be good.
  bool lastRefreshRefused = false;
  // The provider's message of the last refresh that ended with an error
  // answer; "" after any other end (no answer at all, a success).
  std::string lastFailureMessage;
  engine::Ref<engine::Text> messageText;

  static inline bool isOfflineVersion = false;
  // Raised after every successful refresh.
  static inline engine::Event<> OnRefreshToken;

  // The token address from the settings.
  static std::string REFRESH_TOKEN_API();

  // Starts a refresh: callback(true) once the new token is stored,
  // callback(false) when the refresh failed (the old token stays) or there
  // is no access token to refresh. Offline: only marks the token refreshed.
  //
  // At most one refresh runs at a time: the provider answers every refresh
  // with a new refresh token, so two at once would leave the device holding
  // whichever answer came last. A call while one runs sends nothing and
  // hears the running one's answer.
  void RefreshToken(std::function<void(bool)> callback = nullptr);
  bool IsTokenRefreshed() const { return isRefreshed; }
  bool IsRefreshing() const { return refreshing_; }

  // The routine stops with this object: whoever waits hears a failure.
  void OnDisable() override;

  // The new token from a success answer; nullopt when the answer lacks a
  // token or a readable lifetime.
  static std::optional<AuthenticationToken> NewToken(const std::string& body, bool isRegisteredUser);
  // Tells the provider's refusals of the refresh token itself apart from
  // every other error answer.
  static bool IsTokenRefusal(const engine::json::Json& error);

 private:
  engine::Routine RefreshRoutine();
  void Fail(const std::string& body, long status);
  void Finish(bool refreshed);

  bool refreshing_ = false;
  // Everybody waiting for the running refresh, in the order they asked.
  std::vector<std::function<void(bool)>> waiting_;

  static engine::StaticReset staticReset;
};

}  // namespace Orvane::Common::Authentication
