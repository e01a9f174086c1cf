/*
 * Runs a token refresh as a coroutine and tells everybody who asked how it ended. RefreshToken
 * queues the callback and starts the routine unless one is running; the routine posts the form,
 * checks that the same sign-in is still stored and lets NewToken read the answer. Each way out of
 * the routine passes through Finish, directly or by way of Fail. A new exit must do so too, or the
 * running flag stays set and later calls wait for nothing.
 */
#include "common/auth/RefreshTokenHandler.h"

#include <charconv>

#include "common/api/NetworkRequestHandler.h"
#include "common/auth/RefreshTokenReturnData.h"
#include "common/auth/UserAuthenticationToken.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/ui/Text.h"
#include "engine/web/WebRequest.h"

namespace Orvane::Common::Authentication {

engine::StaticReset RefreshTokenHandler::staticReset([] {
  isOfflineVersion = false;
  OnRefreshToken = {};
});

std::string RefreshTokenHandler::REFRESH_TOKEN_API() {
  return Orvane::Common::API::APIDataSO::Resolve(engine::Settings::GetString(REFRESH_TOKEN_URL_SETTING, ""),
                                                 Orvane::Common::API::APIDataSO::BaseUrl());
}

void RefreshTokenHandler::RefreshToken(std::function<void(bool)> callback) {
  postRequestHandler = std::make_unique<Orvane::Common::API::NetworkRequestHandler>(this, apiData);
  if (isOfflineVersion) {
    isRefreshed = true;
    return;
  }
  if (callback) waiting_.push_back(std::move(callback));
  if (refreshing_) return;  // the running refresh answers this call too
  // Set before the coroutine starts: if the routine ends at once, Finish's clearing of the flag
  // must not be overwritten.
  refreshing_ = true;
  lastRefreshRefused = false;
  lastFailureMessage.clear();
  StartCoroutine(RefreshRoutine());
}

void RefreshTokenHandler::OnDisable() {
  if (refreshing_) Finish(false);
}

engine::Routine RefreshTokenHandler::RefreshRoutine() {
  const UserAuthenticationToken* holder = authenticationToken.get();
  if (!holder || holder->token().accessToken.empty()) {
    engine::Log::Info("IDToken not found");
    Finish(false);
    co_return;
  }
  // Remembered before the wait, to be compared with the holder's number afterwards.
  const unsigned signIn = holder->signInGeneration();
  const engine::WebRequest::Form form = {{"grant_type", "refresh_token"},
                                         {"refresh_token", holder->token().refreshToken}};
  auto request = engine::WebRequest::Post(REFRESH_TOKEN_API(), form);
  // The completion callback is empty because the loop below polls isDone once a frame.
  request->SendWebRequest([](engine::WebRequest&) {});
  while (!request->isDone()) co_await engine::NextFrame();

  if (request->result() != engine::WebRequestResult::Success) {
    Fail(request->text(), request->responseCode());
    co_return;
  }
  // Fetched again, since the holder may have been destroyed during the wait.
  UserAuthenticationToken* current = authenticationToken.get();
  if (!current) {  // the holder went with its scene
    Finish(false);
    co_return;
  }
  if (current->signInGeneration() != signIn) {
    // The player logged out (or in) while this was on its way: the answer
    // belongs to a sign-in that is no longer stored.
    engine::Log::Info("A token refresh for an earlier sign-in was dropped");
    Finish(false);
    co_return;
  }
  // The registered flag is not taken from the answer, so it is carried over from the stored token.
  auto next = NewToken(request->text(), current->token().isRegisteredUser);
  if (!next) {
    // Storing half an answer would lose the account; the old token stays.
    engine::Log::Error("Unable to refresh toke");
    Finish(false);
    co_return;
  }
  current->StoreRefreshed(*next);
  isRefreshed = true;
  // The token is stored first, so a waiting callback already reads the new one; OnRefreshToken
  // follows after those callbacks.
  Finish(true);
  OnRefreshToken.Invoke();
}

std::optional<AuthenticationToken> RefreshTokenHandler::NewToken(const std::string& body, bool isRegisteredUser) {
  RefreshTokenReturnData answer;
  if (!engine::json::Parse(body, answer)) return std::nullopt;
  if (answer.id_token.empty() || answer.refresh_token.empty()) return std::nullopt;
  std::int32_t lifetime = 0;
  const char* first = answer.expires_in.data();
  const char* last = first + answer.expires_in.size();
  auto [end, ec] = std::from_chars(first, last, lifetime);
  // The whole text must be a number that fits 32 bits: "3600" gives 3600, while "3600s" and
  // "99999999999" are refused.
  if (answer.expires_in.empty() || ec != std::errc() || end != last) return std::nullopt;
  AuthenticationToken token;
  token.refreshToken = answer.refresh_token;
  token.accessToken = answer.id_token;
  token.expirationTime = lifetime;
  token.isRegisteredUser = isRegisteredUser;
  return token;
}

bool RefreshTokenHandler::IsTokenRefusal(const engine::json::Json& error) {
  static const char* const kRefusals[] = {"INVALID_REFRESH_TOKEN", "TOKEN_EXPIRED", "TOKEN_REVOKED", "USER_NOT_FOUND",
                                          "USER_DISABLED"};
  auto isRefusal = [](const std::string& code) {
    for (const char* refusal : kRefusals) {
      if (code == refusal) return true;
    }
    return false;
  };
  // The provider's code for programs: this server sends it as "status"; the
  // original provider sends it as the first word of "message"
  // ("TOKEN_EXPIRED : ...").
  const auto status = error.value("status", engine::json::Json());
  if (status.is_string() && isRefusal(status.get<std::string>())) return true;
  const auto message = error.value("message", engine::json::Json());
  if (!message.is_string()) return false;
  const std::string text = message.get<std::string>();
  // "TOKEN_EXPIRED : ..." is cut to "TOKEN_EXPIRED"; a message without space or colon is compared
  // whole.
  return isRefusal(text.substr(0, text.find_first_of(" :")));
}

void RefreshTokenHandler::Fail(const std::string& body, long status) {
  // Parses without exceptions: a body that is not JSON fails the is_object test and ends in the
  // else branch.
  const auto json = engine::json::Json::parse(body, nullptr, false);
  const engine::json::Json* message = nullptr;
  if (json.is_object() && json.contains("error") && json["error"].is_object() && json["error"].contains("message") &&
      json["error"]["message"].is_string()) {
    message = &json["error"]["message"];
  }
  if (message) {
    // Both status and code must fit: 400 with TOKEN_EXPIRED sets the flag, 503 with the same code
    // does not.
    lastRefreshRefused = status >= 400 && status < 500 && IsTokenRefusal(json["error"]);
    lastFailureMessage = message->get<std::string>();
    engine::Log::Warning("Token refresh refused (HTTP " + std::to_string(status) + ")");
    if (auto* text = messageText.get()) text->text = "Reauthentication failed...\n" + message->get<std::string>();
  } else {
    engine::Log::Error("Unable to refresh toke");
  }
  Finish(false);
}

void RefreshTokenHandler::Finish(bool refreshed) {
  refreshing_ = false;
  // Taken first: a callback may start the next refresh.
  auto waiting = std::move(waiting_);
  waiting_.clear();
  // The queue is detached by now, so a callback that calls RefreshToken does not change the list
  // being walked.
  for (auto& callback : waiting) callback(refreshed);
}

}  // namespace Orvane::Common::Authentication
