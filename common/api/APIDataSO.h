#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "common/api/NetworkAPI.h"

namespace Orvane::Common::API {

// The game's table of backend operations (API id → URL and method), one per
// game and shared by every request handler. It comes from the "api" section
// of the settings file; the game name is copied in from the game
// configuration at start-up.
class APIDataSO {
 public:
  // The backend's base address, "http://127.0.0.1:8470" for the local server.
  static constexpr const char* BASE_URL_SETTING = "/api/baseUrl";
  // The table itself: {"meta": {...}, "paths": [{"id", "uri", "method"}, ...]}.
  static constexpr const char* NETWORK_API_SETTING = "/api/networkAPI";

  std::string GameName;
  NetworkAPI networkAPI;

  // The table of the settings document. A uri that starts with "/" is a path
  // on the base address; any other uri is taken as it is. A missing or
  // malformed table gives an empty one (every request then sends nothing),
  // with an error in the log.
  static std::shared_ptr<APIDataSO> FromSettings();
  // The base address of the settings document, without a trailing "/".
  static std::string BaseUrl();
  // A path on the base address, or an absolute address as it is.
  static std::string Resolve(std::string_view uriOrPath, std::string_view baseUrl);
};

}  // namespace Orvane::Common::API
