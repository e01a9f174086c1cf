#pragma once
#include <string>
#include <vector>

#include "server/FamilyService.h"

namespace server {

// The family page's HTML: plain pages with one stylesheet and one chart
// script, both served by this server. The charts are figures whose numbers
// stand in data attributes; the script draws them, and without it the numbers
// are still there as a table.
struct FamilyPage {
  static constexpr const char* kContentSecurityPolicy =
      "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; form-action 'self'; "
      "frame-ancestors 'none'; base-uri 'none'";

  // Asking for a sign-in link; `formToken` guards the form.
  static std::string SignInRequest(const std::string& formToken, const std::string& message);
  static std::string LinkSent();
  // The link's page: a button, so that a mail program opening the link ahead
  // of the parent does not use it up.
  static std::string ConfirmSignIn(const std::string& code, const std::string& formToken);
  static std::string Overview(const std::vector<Account>& children, const std::string& csrf);
  static std::string Child(const FamilyService::ChildView& view, const std::string& csrf);
  static std::string Refused(const std::string& title, const std::string& message);
};

}  // namespace server
