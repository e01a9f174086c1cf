#pragma once
#include <functional>
#include <memory>
#include <string>

#include "common/api/APIDataSO.h"
#include "common/api/INetworkFormData.h"
#include "common/api/NetworkCallbacks.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
}
namespace Orvane::Common::Authentication {
class UserAuthenticationToken;
}

namespace Orvane::Common::UI {

// The front door for backend calls by full address (score, XP and coin
// reports, competition progress) and for pictures of reward lists. Every POST
// carries the player's bearer token; without a token the caller gets, at
// once, the same kind of answer the backend gives for a refused call.
class WebRequest : public engine::MonoBehaviour {
 public:
  // What a caller gets instead of a server answer when there is no token.
  static constexpr const char* REFUSAL_ANSWER = R"({"error":true,"message":"Not authorized"})";

  engine::Ref<Orvane::Common::Authentication::UserAuthenticationToken> authenticationToken;
  std::shared_ptr<const Orvane::Common::API::APIDataSO> apiData;

  // POST of JSON text; `callback` gets the response body (empty when no
  // response arrived), whatever the outcome.
  void PostRequest(const std::string& url, const std::string& postJson,
                   std::function<void(const std::string&)> callback);
  // The same, for a caller that needs the status as well (0: no response;
  // without a token, 0 and the refusal answer at once).
  void PostRequestWithStatus(const std::string& url, const std::string& postJson,
                             std::function<void(long status, const std::string& body)> callback);
  // POST of a form.
  void PostRequest(const std::string& url, const Orvane::Common::API::Form& form,
                   std::function<void(const std::string&)> callback);
  // A cached picture: shown on `image` (if given) and handed to `callback`
  // (if given). A failed download calls nothing.
  void LoadImage(const std::string& url, Orvane::Common::API::TextureCallback callback, engine::Image* image = nullptr);

  // The sprite name a picture loaded from `url` is shown under.
  static std::string SpriteNameFor(const std::string& url);

 private:
  // Sets the bearer header; false (logged, and the refusal answered) when
  // nobody is signed in.
  bool Authorize(std::string& bearer, const std::function<void(const std::string&)>& callback) const;
};

}  // namespace Orvane::Common::UI
