/*
 * Connects the family page's URLs to FamilyService and FamilyPage. A handler reads cookies and
 * form fields, checks the token or the session, asks the service, and then writes a page or
 * redirects. Signing in runs through a POST that asks for a link, a GET of the mailed link, and a
 * POST that trades its code for a session cookie, which later requests present. Token checks come
 * before the calls that spend a code, end a session or ask for mail.
 */
#include "server/FamilyPageRoutes.h"

#include <httplib.h>

#include "server/Crypto.h"
#include "server/FamilyAssets.h"
#include "server/FamilyPage.h"
#include "server/FormBody.h"

namespace server {

namespace {

// Kept by hand in step with the routes in Install: a path missing here still gets served, but
// IsKnownPath answers false for it.
constexpr const char* kPaths[] = {"/family",       "/family/",         "/family/link",      "/family/sign-in",
                                  "/family/child", "/family/sign-out", "/family/style.css", "/family/chart.js"};

// The pages carry tokens and children's data, so no-store keeps them out of caches, and
// no-referrer keeps the code in a sign-in link from going out in a Referer header.
void WritePage(httplib::Response& res, int status, const std::string& html) {
  res.status = status;
  res.set_header("Content-Security-Policy", FamilyPage::kContentSecurityPolicy);
  res.set_header("X-Frame-Options", "DENY");
  res.set_header("X-Content-Type-Options", "nosniff");
  res.set_header("Referrer-Policy", "no-referrer");
  res.set_header("Cache-Control", "no-store");
  res.set_content(html, "text/html; charset=utf-8");
}

// 303 makes the browser follow with a GET, so reloading after a form does not post it again.
void Redirect(httplib::Response& res, const char* to) {
  res.status = 303;
  res.set_header("Location", to);
  res.set_header("Cache-Control", "no-store");
}

// The value of one cookie of the request's Cookie header; empty when absent.
std::string CookieOf(const httplib::Request& req, const std::string& name) {
  // Several Cookie headers would leave it open which one counts, so they are treated like no
  // cookie at all.
  if (req.get_header_value_count("Cookie") != 1) return "";
  const std::string header = req.get_header_value("Cookie");
  size_t at = 0;
  while (at < header.size()) {
    size_t end = header.find(';', at);
    if (end == std::string::npos) end = header.size();
    std::string pair = header.substr(at, end - at);
    while (!pair.empty() && pair.front() == ' ') pair.erase(0, 1);
    // Splits at the first "=", so a value may contain more of them: "a=1; b=x=y" gives "x=y" for
    // b. The name has to match in full, and the first match wins.
    const size_t eq = pair.find('=');
    if (eq != std::string::npos && pair.substr(0, eq) == name) return pair.substr(eq + 1);
    at = end + 1;
  }
  return "";
}

// A browser replaces or deletes a cookie only when name and path match, so setting and clearing
// both go through here. A maxAge of 0 deletes it.
std::string CookieLine(const char* name, const std::string& value, int64_t maxAge, bool secure) {
  return std::string(name) + "=" + value + "; Path=/family/; Max-Age=" + std::to_string(maxAge) +
         "; HttpOnly; SameSite=Strict" + (secure ? "; Secure" : "");
}

// Parameters after the type are dropped, so "application/x-www-form-urlencoded; charset=utf-8" is
// accepted.
std::optional<FormBody> FormOf(const httplib::Request& req) {
  std::string type = req.get_header_value("Content-Type");
  type = type.substr(0, type.find(';'));
  if (type != "application/x-www-form-urlencoded") return std::nullopt;
  return FormBody::Parse(req.body);
}

std::string Field(const FormBody& form, const char* name) {
  const std::string* v = form.Find(name);
  return v ? *v : std::string();
}

// Without the tests for empty strings, a missing cookie and a missing field would count as equal.
// The constant-time comparison keeps the response time from telling how much of a guess was right.
bool SameToken(const std::string& a, const std::string& b) {
  return !a.empty() && !b.empty() && Crypto::ConstantTimeEquals(a, b);
}

const char* const kTryAgain = "Something went wrong. Please go back, reload the page and try again.";

}  // namespace

bool FamilyPageRoutes::IsKnownPath(const std::string& path) {
  for (const char* p : kPaths) {
    if (path == p) return true;
  }
  return false;
}

// The handlers keep a reference to family, so it must outlive the server. The small lambdas are
// captured by copy, since the originals end with this call.
void FamilyPageRoutes::Install(httplib::Server& server, FamilyService& family, bool secure, AddressOf addressOf) {
  // The form token before sign-in: the cookie's when it looks like one of
  // ours, else a fresh one set with the page.
  auto formToken = [secure](const httplib::Request& req, httplib::Response& res) {
    std::string token = CookieOf(req, kFormCookie);
    // A token from NewToken is 32 bytes in base64url, about 43 characters, well within these
    // bounds. Reusing it lets forms open in several tabs work side by side.
    if (token.size() < 20 || token.size() > 100) {
      token = FamilyService::NewToken();
      res.set_header("Set-Cookie", CookieLine(kFormCookie, token, FamilyService::kSessionSeconds, secure));
    }
    return token;
  };
  // The server stores no form tokens: another site can make a browser post a form, but can't read
  // the cookie to fill in the matching field.
  auto formTokenMatches = [](const httplib::Request& req, const FormBody& form) {
    return SameToken(CookieOf(req, kFormCookie), Field(form, "form_token"));
  };
  auto session = [&family](const httplib::Request& req) { return family.SessionOf(CookieOf(req, kSessionCookie)); };

  // Cookies are set for the path /family/, so the browser would not send them to this address
  // without the slash.
  server.Get("/family", [](const httplib::Request&, httplib::Response& res) { Redirect(res, "/family/"); });
  server.Get("/family/", [&family, session, formToken](const httplib::Request& req, httplib::Response& res) {
    if (auto s = session(req)) {
      WritePage(res, 200, FamilyPage::Overview(family.Children(*s), s->csrf));
      return;
    }
    WritePage(res, 200, FamilyPage::SignInRequest(formToken(req, res), ""));
  });
  server.Post("/family/link", [&family, addressOf, formToken, formTokenMatches](const httplib::Request& req,
                                                                                httplib::Response& res) {
    auto form = FormOf(req);
    // The form is shown again with a valid token, so a parent whose form cookie ran out can simply
    // send it again.
    if (!form || !formTokenMatches(req, *form)) {
      WritePage(res, 400, FamilyPage::SignInRequest(formToken(req, res), kTryAgain));
      return;
    }
    switch (family.RequestLink(Field(*form, "email"), addressOf(req))) {
      case FamilyService::LinkRequest::Answered:
        WritePage(res, 200, FamilyPage::LinkSent());
        return;
      case FamilyService::LinkRequest::BadAddress:
        WritePage(res, 400, FamilyPage::SignInRequest(formToken(req, res), "Please check the e-mail address."));
        return;
      case FamilyService::LinkRequest::TooMany:
        WritePage(
            res, 429,
            FamilyPage::SignInRequest(formToken(req, res), "You asked many times. Please wait a while and try again."));
        return;
    }
  });
  server.Get("/family/sign-in", [formToken](const httplib::Request& req, httplib::Response& res) {
    const std::string code = req.get_param_value("code");
    // Only the length is checked, with the same limit of 200 as the service. Whether the code
    // works is not looked up until the form is posted.
    if (code.empty() || code.size() > 200) {
      WritePage(res, 400, FamilyPage::Refused("This link is not complete", "Please ask for a new sign-in link."));
      return;
    }
    WritePage(res, 200, FamilyPage::ConfirmSignIn(code, formToken(req, res)));
  });
  server.Post(
      "/family/sign-in", [&family, secure, formTokenMatches](const httplib::Request& req, httplib::Response& res) {
        auto form = FormOf(req);
        if (!form || !formTokenMatches(req, *form)) {
          WritePage(res, 400, FamilyPage::Refused("Please try again", kTryAgain));
          return;
        }
        // This call spends the code, so it has to come after the token check; a refused form
        // leaves the link usable.
        auto token = family.SignIn(Field(*form, "code"));
        if (!token) {
          WritePage(res, 400,
                    FamilyPage::Refused("This link does not work any more",
                                        "The link has expired or was used already. Please ask for a new one."));
          return;
        }
        // The cookie gets the same lifetime as the stored session, two hours from sign-in, and
        // later requests do not extend it.
        res.set_header("Set-Cookie", CookieLine(kSessionCookie, *token, FamilyService::kSessionSeconds, secure));
        Redirect(res, "/family/");
      });
  server.Get("/family/child", [&family, session](const httplib::Request& req, httplib::Response& res) {
    auto s = session(req);
    if (!s) {
      WritePage(res, 401, FamilyPage::Refused("Please sign in", "Please ask for a sign-in link first."));
      return;
    }
    // The same refusal for an id of another family and for no id at all.
    auto child = family.Child(*s, req.get_param_value("id"));
    if (!child) {
      WritePage(
          res, 404,
          FamilyPage::Refused("Not one of your children", "This page shows only the children of your e-mail address."));
      return;
    }
    WritePage(res, 200, FamilyPage::Child(*child, s->csrf));
  });
  server.Post("/family/sign-out", [&family, secure, session](const httplib::Request& req, httplib::Response& res) {
    auto form = FormOf(req);
    auto s = session(req);
    // The order matters: s is tested before its csrf is read. The field is compared with the
    // session's own token, not with the form cookie.
    if (!form || !s || !SameToken(s->csrf, Field(*form, "csrf"))) {
      WritePage(res, 400, FamilyPage::Refused("Please try again", kTryAgain));
      return;
    }
    // The stored session ends first, so a copy of the cookie stops working even if the browser
    // keeps it.
    family.SignOut(CookieOf(req, kSessionCookie));
    res.set_header("Set-Cookie", CookieLine(kSessionCookie, "", 0, secure));
    Redirect(res, "/family/");
  });
  // The handler keeps the bare pointers, so the text must live as long as the server, as string
  // literals do. Browsers may go on using an old copy for an hour after a change.
  auto asset = [](const char* text, const char* type) {
    return [text, type](const httplib::Request&, httplib::Response& res) {
      res.set_header("X-Content-Type-Options", "nosniff");
      res.set_header("Cache-Control", "max-age=3600");
      res.set_content(text, type);
    };
  };
  server.Get("/family/style.css", asset(FamilyAssets::kStyle, "text/css; charset=utf-8"));
  server.Get("/family/chart.js", asset(FamilyAssets::kChartScript, "text/javascript; charset=utf-8"));
}

}  // namespace server
