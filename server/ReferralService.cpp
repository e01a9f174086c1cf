/*
 * Checks a posted referral request in steps and turns the store's outcome into an HTTP reply. The
 * body's shape comes first, then the token, then the code's length, so the store is asked only for
 * an authenticated player and a plausible code. The reward amount comes from the configuration.
 */
#include "server/ReferralService.h"

#include "server/ReferralCode.h"

namespace server {

namespace {

Reply Refuse(int status, const std::string& why) { return Reply{status, {{"error", why}}}; }

}  // namespace

ReferralService::ReferralService(AccountService& accounts, Store& store, const ServerConfig& config)
    : accounts_(accounts), store_(store), config_(config) {}

Reply ReferralService::Validate(const nlohmann::json& body) {
  if (!body.is_object()) return Refuse(400, "Something went wrong. Please try again.");
  auto token = body.find("token");
  auto code = body.find("referralCode");
  if (token == body.end() || !token->is_string() || code == body.end() || !code->is_string()) {
    return Refuse(400, "Something went wrong. Please try again.");
  }
  // The token arrives in the body, so the header form is rebuilt for AuthenticateToken, which
  // yields an account id or a Reply.
  auto who = accounts_.AuthenticateToken("Bearer " + token->get<std::string>());
  if (std::holds_alternative<Reply>(who)) return Refuse(401, "Please sign in again.");
  // The length is checked after trimming, so a code of spaces alone is refused as empty.
  const std::string key = ReferralCode::Key(code->get<std::string>());
  if (key.empty() || key.size() > ReferralCode::kMaxLength) return Refuse(400, "Please type your friend's code.");
  switch (store_.Refer(std::get<std::string>(who), key, config_.referralTokari, AccountService::SystemClock())) {
    case ReferralOutcome::Referred:
      return Reply{200, {{"tokariEarned", config_.referralTokari}}};
    case ReferralOutcome::UnknownCode:
      return Refuse(404, "There is no player with that code. Please check it.");
    case ReferralOutcome::OwnCode:
      return Refuse(400, "That is your own code. Ask a friend for theirs!");
    case ReferralOutcome::AlreadyReferred:
      return Refuse(409, "You have used a friend's code already.");
    // Leaves the switch for the same 401 that a bad token gets.
    case ReferralOutcome::NoSuchAccount:
      break;
  }
  return Refuse(401, "Please sign in again.");
}

}  // namespace server
