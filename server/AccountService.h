#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "server/AccessTokenSigner.h"
#include "server/FormBody.h"
#include "server/MailOutbox.h"
#include "server/PasswordHasher.h"
#include "server/RateLimiter.h"
#include "server/Reply.h"
#include "server/ServerConfig.h"
#include "server/Store.h"

namespace server {

// The account operations, apart from HTTP: each takes the parsed form (and
// what else it needs of the request) and gives the answer. Anything a player
// does is done for the player whose access token came with the request, never
// for an account the request names.
class AccountService {
 public:
  using Clock = std::function<int64_t()>;  // seconds since the Unix epoch
  static int64_t SystemClock();

  AccountService(Store& store, const ServerConfig& config, Clock clock = SystemClock);

  Reply AnonymousSignIn(const FormBody& form, const std::string& address);
  Reply Login(const FormBody& form, const std::string& address);
  Reply Register(const FormBody& form, std::string_view authorization, const std::string& address = {});
  Reply ResetPassword(const FormBody& form, const std::string& address);
  // The reset page's form: a new password for the account of a reset code.
  struct ResetResult {
    bool done = false;
    std::string message;  // for the page, in a child's words
    bool linkStillWorks = false;  // only the passwords were wrong
  };
  ResetResult CompletePasswordReset(const std::string& code, const std::string& password,
                                    const std::string& confirmation);
  // Where reset messages go, and the address their links name (such as
  // "http://127.0.0.1:8470"); without an outbox no message is written.
  void SetOutbox(MailOutbox* outbox) { outbox_ = outbox; }
  void SetPublicUrl(std::string url) { publicUrl_ = std::move(url); }
  static constexpr const char* kResetPagePath = "/v1/auth/reset-password-page";
  Reply DeleteUser(const FormBody& form, std::string_view authorization);
  // The identity provider's refresh; `query` holds the address's "key".
  Reply RefreshToken(const FormBody& form, const FormBody& query);
  // The account a bearer authorization speaks for, or the refusal to answer
  // with (for the other services, which act for that account only).
  std::variant<Account, Reply> Authenticate(std::string_view authorization);
  // Only the token: the id it was made for, not looked up in the store. For
  // operations whose store call checks that the account still exists.
  std::variant<std::string, Reply> AuthenticateToken(std::string_view authorization);

 private:
  struct Refused {
    int status;
    std::string code;
    std::string message;
  };

  template <typename Operation>
  Reply Answer(Operation&& operation);
  nlohmann::ordered_json IssueTokens(const std::string& accountId, bool registered, int64_t now);
  std::string IssueRefreshToken(const std::string& accountId, int64_t now);
  // The account of a valid bearer token; throws Refused otherwise.
  Account Authorize(std::string_view authorization, int64_t now);
  // The subject of a valid bearer token; throws Refused otherwise.
  std::string TokenSubject(std::string_view authorization, int64_t now) const;
  void Limit(std::string_view kind, std::string_view name, const RateLimit& limit, int64_t now);
  // For limits that count refusals only.
  void RefuseWhenSpent(std::string_view kind, std::string_view name, const RateLimit& limit, int64_t now);
  // The use already made of `username` or `email` (Registered: neither is taken).
  RegisterOutcome NameInUse(const Registration& r);
  // Registration's extras, which never fail it.
  void KeepOwnReferralCode(const std::string& accountId);
  void SendResetMessage(const Account& account, int64_t now);

  Store& store_;
  const ServerConfig& config_;
  Clock clock_;
  PasswordHasher hasher_;
  AccessTokenSigner signer_;
  RateLimiter limiter_;
  MailOutbox* outbox_ = nullptr;
  std::string publicUrl_;
};

}  // namespace server
