#pragma once
#include <string>

namespace server {

// The page a parent reaches from the reset message: a plain HTML form the
// server serves itself, with no script and nothing from elsewhere. Every
// answer of the page carries the headers below: the policy allows nothing
// but the form posting back to this server, the page may not be framed, and
// the address (which holds the code) is never sent on as a referrer.
struct ResetPage {
  static constexpr const char* kContentSecurityPolicy =
      "default-src 'none'; form-action 'self'; frame-ancestors 'none'; base-uri 'none'";

  // The form for `code` (kept in a hidden field).
  static std::string Form(const std::string& code, const std::string& action);
  // The outcome after the form was sent; a refusal offers the form again
  // when the code may still work.
  static std::string Outcome(bool done, const std::string& message, const std::string& code,
                             const std::string& action);
  static std::string Escape(const std::string& text);
};

}  // namespace server
