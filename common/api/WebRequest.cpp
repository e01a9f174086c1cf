/*
 * Puts the player's bearer token on POST calls and shows downloaded pictures on screen elements.
 * Each POST first passes Authorize, which either supplies the header value or answers the caller
 * itself, and then goes to a NetworkRequestHandler. That handler is a local object, because the
 * request runs as a routine on this component and outlives it. Pictures need no token.
 */
#include "common/api/WebRequest.h"

#include "common/api/NetworkRequestHandler.h"
#include "common/auth/UserAuthenticationToken.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteTable.h"

namespace Orvane::Common::UI {

using Orvane::Common::API::Form;
using Orvane::Common::API::Headers;
using Orvane::Common::API::NetworkRequestHandler;
using Orvane::Common::API::Texture2D;
using Orvane::Common::API::TextureCallback;

// The only test is that a holder exists and its access token is not empty. On false the callback
// has already been answered, so the caller must return without sending or calling it again.
bool WebRequest::Authorize(std::string& bearer, const std::function<void(const std::string&)>& callback) const {
  auto* holder = authenticationToken.get();
  if (!holder || holder->token().accessToken.empty()) {
    engine::Log::Error("IDToken not found");
    if (callback) callback(REFUSAL_ANSWER);
    return false;
  }
  bearer = "Bearer " + holder->token().accessToken;
  return true;
}

void WebRequest::PostRequest(const std::string& url, const std::string& postJson,
                             std::function<void(const std::string&)> callback) {
  std::string bearer;
  if (!Authorize(bearer, callback)) return;
  NetworkRequestHandler handler(this, apiData);
  handler.PostForm(url, postJson, std::move(callback), Headers{{"authorization", bearer}});
}

void WebRequest::PostRequestWithStatus(const std::string& url, const std::string& postJson,
                                       std::function<void(long, const std::string&)> callback) {
  std::string bearer;
  std::function<void(const std::string&)> refused;
  // Adapts the refusal to the two-argument callback, with status 0 as for a missing response.
  // Without a callback, refused stays empty and Authorize skips it.
  if (callback) refused = [callback](const std::string& body) { callback(0, body); };
  if (!Authorize(bearer, refused)) return;
  NetworkRequestHandler handler(this, apiData);
  handler.PostJsonWithStatus(url, postJson, std::move(callback), Headers{{"authorization", bearer}});
}

void WebRequest::PostRequest(const std::string& url, const Form& form,
                             std::function<void(const std::string&)> callback) {
  std::string bearer;
  if (!Authorize(bearer, callback)) return;
  NetworkRequestHandler handler(this, apiData);
  handler.PostForm(url, form, std::move(callback), Headers{{"authorization", bearer}});
}

// Built from the address alone, so the same address gives the same name and elements showing one
// picture share a sprite.
std::string WebRequest::SpriteNameFor(const std::string& url) {
  return "image-cache/" + NetworkRequestHandler::CreateMD5(url);
}

void WebRequest::LoadImage(const std::string& url, TextureCallback callback, engine::Image* image) {
  engine::Ref<engine::Image> target(image);
  const bool wantsImage = image != nullptr;
  NetworkRequestHandler handler(this, apiData);
  // The lambda keeps its own url and a Ref in place of the raw pointer, since a download ends long
  // after this call has returned.
  handler.LoadImage(url, [url, target, wantsImage, callback = std::move(callback)](Texture2D texture) {
    // The element may have gone with its screen while the picture came.
    if (wantsImage) {
      if (auto* element = target.get()) {
        // The whole picture, by the name the renderer finds it under.
        const std::string sprite = SpriteNameFor(url);
        // The pixels are registered before the element gets the name, so the name is never set
        // without a picture behind it.
        engine::SpriteTable::RegisterPixels(sprite, texture);
        element->sprite = sprite;
      }
    }
    if (callback) callback(texture);
  });
}

}  // namespace Orvane::Common::UI
