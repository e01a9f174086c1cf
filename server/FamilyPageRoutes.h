#pragma once
#include <functional>
#include <string>

#include "server/FamilyService.h"

namespace httplib {
class Server;
struct Request;
}  // namespace httplib

namespace server {

// The HTTP face of the family page under "/family/". Every form carries a
// token: before sign-in one that must match a cookie of its own, after it the
// session's. Cookies are HttpOnly and SameSite=Strict, Secure when the
// server's public address is https.
struct FamilyPageRoutes {
  static constexpr const char* kSessionCookie = "gd_family_session";
  static constexpr const char* kFormCookie = "gd_family_form";

  using AddressOf = std::function<std::string(const httplib::Request&)>;
  static void Install(httplib::Server& server, FamilyService& family, bool secureCookies, AddressOf addressOf);
  // Whether the path is one of the page's own (for the request log).
  static bool IsKnownPath(const std::string& path);
};

}  // namespace server
