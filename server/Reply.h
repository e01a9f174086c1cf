#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace server {

// One answer: its HTTP status and JSON body.
struct Reply {
  int status = 200;
  nlohmann::ordered_json body;

  // The account operations' envelope: {"error": true, "message": ..., "data": ...}.
  // `message` is shown to the player; `data` is a short code for programs.
  static Reply Refusal(int status, const std::string& code, const std::string& message);
  // The token endpoint's error: {"error": {"code": status, "message": ..., "status": code}}.
  static Reply TokenRefusal(int status, const std::string& code, const std::string& message);
};

}  // namespace server
