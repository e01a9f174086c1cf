/*
 * Sends a competition request as a coroutine that waits frame by frame and hands one
 * CompetitionAnswer to the callback. Post builds the address from the setting, adds the token to
 * the body and judges the answer; ErrorText can then pick the message for the player from it.
 */
#include "ui/competition/CompetitionRequest.h"

#include "common/auth/UserAuthenticationToken.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/web/WebRequest.h"
#include "ui/competition/Helper.h"
#include "ui/shell/HCUIManager.h"

namespace Orvane::Common::UI {

std::string CompetitionRequest::AccessToken() {
  auto* hc = HCUIManager::Instance;
  if (!hc || !hc->userAuthenticationToken) return {};
  return hc->userAuthenticationToken->token().accessToken;
}

std::string CompetitionRequest::ErrorText(const CompetitionAnswer& answer, const std::string& fallback) {
  auto body = Helper::ReadObject(answer.text);
  if (body) {
    auto it = body->find("error");
    if (it != body->end() && it->is_string() && !it->get<std::string>().empty()) return it->get<std::string>();
  }
  return fallback;
}

// The parameters are taken by value because the coroutine resumes in later frames, when a caller's
// temporaries would be gone.
engine::Routine CompetitionRequest::Post(std::string path, engine::json::Json body,
                                         std::function<void(const CompetitionAnswer&)> done) {
  // The paths begin with a slash, so trailing ones are stripped from the base to avoid a double
  // slash.
  std::string base = engine::Settings::GetString(BACKEND_URL_SETTING);
  while (!base.empty() && base.back() == '/') base.pop_back();
  if (base.empty()) {
    engine::Log::Error("No main backend for " + path);
    if (done) done({false, 0, {}});
    co_return;
  }
  // The token is a named field and needs an object to hold it; a body of another kind is replaced.
  if (!body.is_object()) body = engine::json::Json::object();
  body["token"] = AccessToken();
  auto request = engine::WebRequest::PostRaw(base + path, body.dump(), "application/json");
  request->SendWebRequest([](engine::WebRequest&) {});
  while (!request->isDone()) co_await engine::NextFrame();
  CompetitionAnswer answer;
  answer.status = request->responseCode();
  answer.text = request->text();
  answer.success = request->result() == engine::WebRequestResult::Success && answer.status > 0 && answer.status < 400;
  if (!answer.success) {
    engine::Log::Error(path + " failed with status " + std::to_string(answer.status) + " (" +
                       engine::WebRequestResultName(request->result()) + ")");
  }
  if (done) done(answer);
}

}  // namespace Orvane::Common::UI
