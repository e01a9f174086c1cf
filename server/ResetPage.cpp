/*
 * Builds the password reset page as HTML strings. Form and Outcome put their content together and
 * hand it to Page, which wraps it in the common document. Values that come from outside pass
 * through Escape at the point where they enter the markup.
 */
#include "server/ResetPage.h"

namespace server {

namespace {

// Escapes the title but inserts `content` as it is, so callers must escape the values inside it
// first.
std::string Page(const std::string& title, const std::string& content) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<meta name=\"referrer\" content=\"no-referrer\">\n<title>" +
         ResetPage::Escape(title) + "</title>\n</head>\n<body>\n<h1>" + ResetPage::Escape(title) + "</h1>\n" + content +
         "</body>\n</html>\n";
}

// The code travels in a hidden field, so the post carries it along with both passwords. The length
// limits here are applied by the browser.
std::string FormFields(const std::string& code, const std::string& action) {
  return "<form method=\"post\" action=\"" + ResetPage::Escape(action) +
         "\">\n<input type=\"hidden\" name=\"code\" value=\"" + ResetPage::Escape(code) +
         "\">\n<p><label for=\"password\">New password (at least 6 characters)</label><br>\n"
         "<input type=\"password\" id=\"password\" name=\"password\" minlength=\"6\" maxlength=\"128\" "
         "autocomplete=\"new-password\" required></p>\n"
         "<p><label for=\"confirmation\">The same password again</label><br>\n"
         "<input type=\"password\" id=\"confirmation\" name=\"confirmation\" minlength=\"6\" maxlength=\"128\" "
         "autocomplete=\"new-password\" required></p>\n"
         "<p><button type=\"submit\" id=\"submit\">Set the new password</button></p>\n</form>\n";
}

}  // namespace

// Works in one pass over the input, so the ampersands it writes are not escaped again: "<b"
// becomes "&lt;b". Both quote characters are covered because values also go into attributes.
std::string ResetPage::Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string ResetPage::Form(const std::string& code, const std::string& action) {
  return Page("Choose a new Glyph Dash password",
              "<p>Type the new password twice, then press the button.</p>\n" + FormFields(code, action));
}

// An empty `code` on a refusal leaves the form out and shows the message alone.
std::string ResetPage::Outcome(bool done, const std::string& message, const std::string& code,
                               const std::string& action) {
  if (done) return Page("Password changed", "<p id=\"outcome\">" + Escape(message) + "</p>\n");
  return Page("The password was not changed",
              "<p id=\"outcome\">" + Escape(message) + "</p>\n" + (code.empty() ? "" : FormFields(code, action)));
}

}  // namespace server
