// The HTTP face of the family routes: the password reset page a parent opens
// from the reset message, and a friend's referral code.
#include <httplib.h>

#include "server/FormBody.h"
#include "server/HttpApi.h"
#include "server/ResetPage.h"

namespace server {

namespace {

const char* const kTryAgain = "Something went wrong. Please try again.";

void WriteJson(httplib::Response& res, const Reply& reply) {
  res.status = reply.status;
  res.set_header("Cache-Control", "no-store");
  // Bytes that are not UTF-8 are replaced, since dump would otherwise throw.
  res.set_content(reply.body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
}

// The reset code is part of the page's address and may be in the page. "no-referrer" keeps it from
// being passed on to other sites and "no-store" keeps the page out of caches; success and failure
// pages get the same headers.
void WritePage(httplib::Response& res, int status, const std::string& html) {
  res.status = status;
  res.set_header("Content-Security-Policy", ResetPage::kContentSecurityPolicy);
  res.set_header("X-Frame-Options", "DENY");
  res.set_header("X-Content-Type-Options", "nosniff");
  res.set_header("Referrer-Policy", "no-referrer");
  res.set_header("Cache-Control", "no-store");
  res.set_content(html, "text/html; charset=utf-8");
}

// Drops parameters and letter case, so that "application/json; charset=utf-8" compares equal to
// the bare type.
std::string MediaTypeOf(const httplib::Request& req) {
  std::string type = req.get_header_value("Content-Type");
  type = type.substr(0, type.find(';'));
  while (!type.empty() && type.back() == ' ') type.pop_back();
  for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return type;
}

// A missing field and an empty one both come out as "", so the account service judges them alike.
std::string Field(const FormBody& form, const char* name) {
  const std::string* v = form.Find(name);
  return v ? *v : std::string();
}

}  // namespace

// The reset page is registered in any case, the referral route only when that service is present.
void HttpApi::InstallFamilyRoutes(httplib::Server& server) {
  AccountService& accounts = services_.accounts;
  const std::string action = AccountService::kResetPagePath;
  server.Get(action, [action](const httplib::Request& req, httplib::Response& res) {
    const std::string code = req.get_param_value("code");
    // Bounds what is copied into the page: 200 bytes pass, 201 do not.
    if (code.empty() || code.size() > 200) {
      WritePage(res, 400, ResetPage::Outcome(false, "This reset link is not complete.", "", action));
      return;
    }
    // Opening the link only shows the form. The code is not looked up until the POST, so a wrong
    // or expired one is reported there.
    WritePage(res, 200, ResetPage::Form(code, action));
  });
  server.Post(action, [&accounts, action](const httplib::Request& req, httplib::Response& res) {
    auto form = FormBody::Parse(req.body);
    if (MediaTypeOf(req) != "application/x-www-form-urlencoded" || !form) {
      WritePage(res, 400, ResetPage::Outcome(false, kTryAgain, "", action));
      return;
    }
    const std::string code = Field(*form, "code");
    auto result = accounts.CompletePasswordReset(code, Field(*form, "password"), Field(*form, "confirmation"));
    // A refusal keeps the form only while the code may still work: the
    // passwords were the problem, not the link.
    const bool retry = !result.done && result.linkStillWorks;
    // Mismatched passwords with a live link give 400 and a page that carries the code on; a dead
    // link gives 400 with an empty code; success gives 200.
    WritePage(res, result.done ? 200 : 400, ResetPage::Outcome(result.done, result.message, retry ? code : "", action));
  });

  // Leaves the referral path unregistered, so it is answered as not found.
  if (!services_.referral) return;
  ReferralService& referral = *services_.referral;
  server.Post(ReferralService::kPath, [&referral](const httplib::Request& req, httplib::Response& res) {
    if (MediaTypeOf(req) != "application/json") {
      WriteJson(res, Reply{415, {{"error", kTryAgain}}});
      return;
    }
    auto body = nlohmann::json::parse(req.body, nullptr, /*allow_exceptions=*/false);
    if (body.is_discarded()) {
      WriteJson(res, Reply{400, {{"error", kTryAgain}}});
      return;
    }
    // Any valid JSON gets this far, so Validate has to cope with a body that is not an object.
    WriteJson(res, referral.Validate(body));
  });
}

}  // namespace server
