#pragma once
#include <functional>
#include <string>

#include "engine/core/Json.h"
#include "engine/core/Routine.h"

namespace Orvane::Common::UI {

// One answer of the main backend. Success: the request completed with a
// status below 400.
struct CompetitionAnswer {
  bool success = false;
  long status = 0;
  std::string text;
};

// The competition screens' one way to the main backend: a JSON POST to the
// base address (the "/backend/baseUrl" setting) + path, with the player's
// access token added to the body as "token". `done` is called once, on every
// path. The log gets the path and the status, never the body.
class CompetitionRequest {
 public:
  static constexpr const char* BACKEND_URL_SETTING = "/backend/baseUrl";
  static engine::Routine Post(std::string path, engine::json::Json body,
                              std::function<void(const CompetitionAnswer&)> done);
  // The signed-in player's access token, or "" (then the service refuses).
  static std::string AccessToken();
  // The reason a failure popup shows: the answer's "error" text, else `fallback`.
  static std::string ErrorText(const CompetitionAnswer& answer, const std::string& fallback);
};

}  // namespace Orvane::Common::UI
