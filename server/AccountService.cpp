/*
 * Carries out the account requests: sign-in, registration, password reset, deletion and token
 * refresh. Most operations run inside Answer, where a helper stops the work by throwing Refused or
 * Malformed and the exception becomes the reply. They read the clock once, apply the rate limits,
 * check the fields, and only then change the store. Successful sign-ins end in IssueTokens, which
 * pairs a signed access token with a random refresh token whose hash goes to the store. Later
 * requests come back through TokenSubject or Authorize.
 */
#include "server/AccountService.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "server/Crypto.h"
#include "server/InputRules.h"
#include "server/ReferralCode.h"
#include "server/Utf8.h"

namespace server {

namespace {

constexpr const char* kSecretName = "access_token_hmac";
constexpr size_t kSecretBytes = 32;
constexpr size_t kRefreshTokenBytes = 32;  // 256 random bits
constexpr size_t kMaxFreeText = 200;       // game name, time zone, referral code, ...

const char* const kTryAgain = "Something went wrong. Please try again.";
const char* const kSignInAgain = "Please sign in again.";
const char* const kTooMany = "You tried many times. Please wait a while and try again.";
const char* const kAlreadyRegistered = "You already have an account, and you are signed in with it.";
// One refusal for an unknown name, an unknown address and a wrong password,
// so that nobody can find out which names or addresses have an account.
const char* const kWrongLogin = "Wrong e-mail, user name or password";
// Sent only after the password has matched at least two accounts, so a wrong password never leads
// to this message.
const char* const kSharedEmail =
    "More than one player uses this e-mail address with that password. Please sign in with your user name.";
// A reset link found by an accident of typing is out of reach: 128 bits.
constexpr size_t kResetCodeBytes = 16;
constexpr size_t kMaxSiblingsTried = 8;

// Refresh tokens and reset codes are given to the store's lookups in this form. There is no salt,
// so the same token gives the same hash each time and can be found by it.
std::string HashToken(std::string_view token) { return Crypto::Hex(Crypto::Sha256(token)); }

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    // tolower is undefined for negative values, which a plain char may hold, hence the casts.
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

// Whole seconds. The lifetimes added to now and the times in the token claims use the same unit,
// so a clock passed to the constructor must count in seconds too.
int64_t AccountService::SystemClock() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// The signer and the limiter have separate secrets, each asked for under its own name. A different
// signing secret would make every access token already handed out fail Verify, and players would
// have to refresh or sign in again.
AccountService::AccountService(Store& store, const ServerConfig& config, Clock clock)
    : store_(store),
      config_(config),
      clock_(std::move(clock)),
      hasher_(config.passwordHashing),
      signer_(store.LoadOrCreateSecret(kSecretName, Crypto::RandomBytes(kSecretBytes)), config.issuer),
      limiter_(store, store.LoadOrCreateSecret(RateLimiter::kSecretName, Crypto::RandomBytes(kSecretBytes))) {}

namespace {

// A request the game would never send (a field missing, a number that is not
// one): refused with the detail in the envelope's "data".
struct Malformed {
  // Becomes the reply's code, for example "missing_field: password", while the player reads only
  // the general "try again" text.
  std::string detail;
};

// Field access that refuses a request which lacks what the game always sends.
struct Fields {
  const FormBody& form;

  // Only a missing field is refused; an empty value passes and is left to the caller's own checks.
  // The result refers to the string that Find returned, so it must not be used after the form is
  // gone.
  const std::string& Required(const char* name) const {
    const std::string* v = form.Find(name);
    if (!v) throw Malformed{std::string("missing_field: ") + name};
    return *v;
  }
  // A missing field and an empty one look the same to the caller.
  std::string Optional(const char* name) const {
    const std::string* v = form.Find(name);
    return v ? *v : std::string();
  }
  static void Short(const std::string& value, const char* name) {
    // Counts bytes, not characters: 200 bytes pass and 201 are refused.
    if (value.size() > kMaxFreeText) throw Malformed{std::string("too_long: ") + name};
  }
};

}  // namespace

// Runs one operation: refusals a player can act on come as Refused, requests
// the game would never send as Malformed; both become the envelope.
template <typename Operation>
Reply AccountService::Answer(Operation&& operation) {
  // Only these two types are turned into replies; any other exception, such as one from the store,
  // goes on to the caller.
  try {
    return operation();
  } catch (const Refused& r) {
    return Reply::Refusal(r.status, r.code, r.message);
  } catch (const Malformed& m) {
    return Reply::Refusal(400, m.detail, kTryAgain);
  }
}

// Creates a new account on every successful call and signs it in as unregistered; Register can
// later turn that same account into a named one. The limit is taken before the fields are read, so
// a malformed request counts as well.
Reply AccountService::AnonymousSignIn(const FormBody& form, const std::string& address) {
  return Answer([&]() -> Reply {
    const int64_t now = clock_();
    limiter_.PruneNowAndThen(now, config_.LongestRateWindow());
    Limit("anonymous/address", address, config_.anonymousSigninPerAddress, now);
    Fields f{form};
    NewAnonymousAccount account;
    account.timeZoneId = f.Required("countryCode");
    account.timeZoneName = f.Required("timeZoneName");
    const std::string& offset = f.Required("timeZoneOffsetInSeconds");
    account.gameName = f.Optional("game_name");
    Fields::Short(account.timeZoneId, "countryCode");
    Fields::Short(account.timeZoneName, "timeZoneName");
    Fields::Short(account.gameName, "game_name");
    char* end = nullptr;
    account.timeZoneOffsetMs = std::strtod(offset.c_str(), &end);
    // strtod stops at the first character it cannot use, so "3600x" leaves end short of the full
    // length and is refused. The finite test turns away "inf" and "nan", which strtod accepts.
    if (offset.empty() || end != offset.c_str() + offset.size() || !std::isfinite(account.timeZoneOffsetMs)) {
      throw Malformed{"not_a_number: timeZoneOffsetInSeconds"};
    }
    // 16 random bytes give 32 hex digits, the length KeepOwnReferralCode uses for its longest try.
    account.id = Crypto::Hex(Crypto::RandomBytes(16));
    account.createdAt = now;
    store_.CreateAnonymousAccount(account);
    return Reply{200, {{"error", false}, {"message", "Signed in"}, {"data", IssueTokens(account.id, false, now)}}};
  });
}

// Signs in by e-mail or by user name. The account limits are applied before any password is
// hashed, so refused attempts stay cheap, and the tokens are issued only when exactly one account
// matches.
Reply AccountService::Login(const FormBody& form, const std::string& address) {
  return Answer([&]() -> Reply {
    const int64_t now = clock_();
    limiter_.PruneNowAndThen(now, config_.LongestRateWindow());
    // Only wrong passwords count against an address, so children sharing a
    // school's address are not locked out by one of them, or by sign-ins.
    RefuseWhenSpent("signin/address", address, config_.signinPerAddress, now);
    Fields f{form};
    const std::string email = f.Optional("email");
    const std::string username = f.Optional("username");
    const std::string& password = f.Required("password");
    // Equal answers mean that both were given or neither was; exactly one is needed.
    if (email.empty() == username.empty()) throw Malformed{"need_email_or_username"};
    std::string key;
    if (!email.empty()) {
      if (auto problem = InputRules::CheckEmail(email)) throw Refused{400, problem->code, problem->message};
      key = "email:" + InputRules::Key(email);
    } else {
      if (auto problem = InputRules::CheckUsername(username)) throw Refused{400, problem->code, problem->message};
      key = "username:" + InputRules::Key(username);
    }
    if (auto problem = InputRules::CheckPassword(password)) throw Refused{400, problem->code, problem->message};

    std::vector<Account> candidates;
    if (email.empty()) {
      if (auto account = store_.FindAccountByUsernameKey(InputRules::Key(username))) candidates.push_back(*account);
    } else {
      // Siblings may share their parent's address: the password tells them
      // apart. A few siblings at most; the limit keeps the work bounded.
      candidates = store_.FindRegisteredAccountsByEmailKey(InputRules::Key(email));
      // Accounts beyond the eighth are not tried by e-mail, but can still sign in by user name.
      if (candidates.size() > kMaxSiblingsTried) candidates.resize(kMaxSiblingsTried);
    }
    // One count per account, whether it was named by user name or e-mail.
    if (candidates.empty()) Limit("signin/account", key, config_.signinPerAccount, now);
    // A sign-in by a shared address takes one count from each candidate. When nothing was found,
    // the line above counts against the typed name or address, so unknown names run into a limit
    // too.
    for (const auto& account : candidates) Limit("signin/account", "id:" + account.id, config_.signinPerAccount, now);
    std::vector<const Account*> matches;
    for (const auto& account : candidates) {
      // The loop does not stop at the first match, because a second one changes the answer from a
      // sign-in to a request for the user name.
      if (account.registered && !account.passwordHash.empty() && hasher_.Verify(account.passwordHash, password)) {
        matches.push_back(&account);
      }
    }
    // Runs only when no account was found and the loop above had no password to check; the reply
    // is the same refusal in both cases.
    if (candidates.empty()) hasher_.VerifyNothing(password);
    if (matches.empty()) {
      // Counts the failure against the address. The check at the start of the operation only looks
      // at this count and does not add to it.
      limiter_.Note("signin/address", address, now);
      throw Refused{401, "wrong_login", kWrongLogin};
    }
    if (matches.size() > 1) throw Refused{409, "username_needed", kSharedEmail};
    return Reply{200, {{"error", false}, {"message", "Signed in"}, {"data", IssueTokens(matches[0]->id, true, now)}}};
  });
}

// Turns the account named by the access token into a registered one, keeping its id. Everything
// that can be refused is checked before the hash and the store's Register; the referral steps come
// after it, so they apply only to an account that is really registered.
Reply AccountService::Register(const FormBody& form, std::string_view authorization, const std::string& address) {
  return Answer([&]() -> Reply {
    const int64_t now = clock_();
    Account account = Authorize(authorization, now);
    if (account.registered) throw Refused{409, "already_registered", kAlreadyRegistered};
    limiter_.PruneNowAndThen(now, config_.LongestRateWindow());
    RefuseWhenSpent("signup/address", address, config_.signupPerAddress, now);
    // Unlike the address check above, this counts each attempt of the account, including those
    // refused below for a bad field.
    Limit("signup/account", account.id, config_.signupPerAccount, now);
    Fields f{form};
    Registration r;
    r.email = f.Required("email");
    r.username = f.Required("username");
    r.name = f.Required("name");
    const std::string& password = f.Required("password");
    const std::string& age = f.Required("age");
    r.gameName = f.Optional("game_name");
    r.referralCode = f.Optional("referral_code");
    r.onboardingReward = f.Optional("onboarding_reward");
    Fields::Short(r.gameName, "game_name");
    // A friend's code or a reward choice that is not right never costs the
    // child the registration: they are only dropped.
    r.referralCode = ReferralCode::Key(r.referralCode);
    if (r.referralCode.size() > ReferralCode::kMaxLength) r.referralCode.clear();
    if (r.onboardingReward.size() > kMaxFreeText || !Utf8::Length(r.onboardingReward)) r.onboardingReward.clear();
    // The order of the sign-up screen's own checks, so the player hears of the
    // same problem first.
    for (auto problem :
         {InputRules::CheckName(r.name), InputRules::CheckUsername(r.username), InputRules::CheckAge(age, &r.age),
          InputRules::CheckEmail(r.email), InputRules::CheckPassword(password)}) {
      // All five checks have already run when the loop starts, because the list is built first;
      // that is also how r.age gets its value. The loop then reports the first problem in list
      // order.
      if (problem) throw Refused{400, problem->code, problem->message};
    }
    r.usernameKey = InputRules::Key(r.username);
    r.emailKey = InputRules::Key(r.email);
    // A taken name is answered before the costly hash.
    RegisterOutcome outcome = NameInUse(r);
    // Registered means no more than "name free so far" at this point. Another request may take the
    // name while the password is being hashed, so the outcome of the store's own Register replaces
    // this one.
    if (outcome == RegisterOutcome::Registered) {
      r.passwordHash = hasher_.Hash(password);
      r.registeredAt = now;
      outcome = store_.Register(account.id, r);
    }
    if (outcome == RegisterOutcome::UsernameTaken) {
      // Only taken names count against the address. Successful registrations do not, so many
      // children behind one address can sign up.
      limiter_.Note("signup/address", address, now);
    }
    switch (outcome) {
      case RegisterOutcome::Registered:
        break;
      case RegisterOutcome::NoSuchAccount:
        // The account was there when Authorize looked, but had gone by the time the store tried to
        // register it.
        throw Refused{401, "invalid_token", kSignInAgain};
      case RegisterOutcome::AlreadyRegistered:
        throw Refused{409, "already_registered", kAlreadyRegistered};
      case RegisterOutcome::UsernameTaken:
        throw Refused{409, "username_taken", "Somebody already has that user name. Please pick another one."};
    }
    KeepOwnReferralCode(account.id);
    // An empty code means that none was given or that it was dropped above.
    if (!r.referralCode.empty()) store_.Refer(account.id, r.referralCode, config_.referralTokari, now);
    return Reply{
        200, {{"error", false}, {"message", "Your account is ready!"}, {"data", IssueTokens(account.id, true, now)}}};
  });
}

// Sends a reset message to each registered account under the address. Both limits are taken before
// the lookup, and the second is keyed by the address itself, so it works the same for addresses
// with no account.
Reply AccountService::ResetPassword(const FormBody& form, const std::string& address) {
  return Answer([&]() -> Reply {
    const int64_t now = clock_();
    limiter_.PruneNowAndThen(now, config_.LongestRateWindow());
    Limit("reset/address", address, config_.resetPerAddress, now);
    // Keeping the reference is fine although the Fields object is temporary: it refers to the
    // form's string.
    const std::string& email = Fields{form}.Required("email");
    if (auto problem = InputRules::CheckEmail(email)) throw Refused{400, problem->code, problem->message};
    Limit("reset/account", "email:" + InputRules::Key(email), config_.resetPerAccount, now);
    // One message for each child under the address, naming the user name.
    for (const auto& account : store_.FindRegisteredAccountsByEmailKey(InputRules::Key(email))) {
      SendResetMessage(account, now);
    }
    // The same answer whether or not the address has an account.
    return Reply{200,
                 {{"error", false},
                  {"message",
                   "If this e-mail address has an account, we will send it a message to reset the "
                   "password."}}};
  });
}

Reply AccountService::DeleteUser(const FormBody&, std::string_view authorization) {
  return Answer([&]() -> Reply {
    const int64_t now = clock_();
    // A valid token of an account that is gone already: the answer to the
    // first deletion was lost on its way, and asking again does no harm.
    const std::string id = TokenSubject(authorization, now);
    // The tokens go first. Should the deletion then fail, the account is still there and the same
    // request can be sent again.
    store_.RevokeAllRefreshTokens(id);
    store_.DeleteAccount(id);
    return Reply{200, {{"error", false}, {"message", "Your account has been deleted."}}};
  });
}

// Exchanges a refresh token for a new pair. It does not go through Answer: each refusal is a
// TokenRefusal with status 400 and its own code. The key in the query is checked only when the
// configuration has one.
Reply AccountService::RefreshToken(const FormBody& form, const FormBody& query) {
  if (!config_.identityApiKey.empty()) {
    const std::string* key = query.Find("key");
    if (!key || !Crypto::ConstantTimeEquals(*key, config_.identityApiKey)) {
      return Reply::TokenRefusal(400, "API_KEY_INVALID", "This game is not set up for this server.");
    }
  }
  const std::string* grantType = form.Find("grant_type");
  if (!grantType) return Reply::TokenRefusal(400, "MISSING_GRANT_TYPE", kTryAgain);
  if (*grantType != "refresh_token") return Reply::TokenRefusal(400, "INVALID_GRANT_TYPE", kTryAgain);
  const std::string* refreshToken = form.Find("refresh_token");
  if (!refreshToken || refreshToken->empty()) return Reply::TokenRefusal(400, "MISSING_REFRESH_TOKEN", kSignInAgain);

  const int64_t now = clock_();
  RefreshTokenChain::Rules rules;
  // Gives the oldest time still accepted: with a lifetime of 3600 at now = 10000 it is 6400. A
  // lifetime of zero or less becomes the smallest possible time, which means no age limit.
  rules.notBefore = config_.refreshTokenLifetimeSeconds > 0 ? now - config_.refreshTokenLifetimeSeconds : INT64_MIN;
  rules.graceSeconds = config_.refreshTokenGraceSeconds;
  const std::string next = Crypto::Base64UrlEncode(Crypto::RandomBytes(kRefreshTokenBytes));
  // The replacement is made beforehand so that the store can swap the old hash for the new one in
  // a single call. If the outcome is not Rotated, the new token is simply never sent.
  const RefreshRotation rotation = store_.RotateRefreshToken(HashToken(*refreshToken), HashToken(next), now, rules);
  switch (rotation.outcome) {
    case RefreshRotation::Outcome::Rotated:
      break;
    case RefreshRotation::Outcome::Unknown:
      return Reply::TokenRefusal(400, "INVALID_REFRESH_TOKEN", kSignInAgain);
    case RefreshRotation::Outcome::Expired:
      return Reply::TokenRefusal(400, "TOKEN_EXPIRED", kSignInAgain);
    case RefreshRotation::Outcome::Reused:
      return Reply::TokenRefusal(400, "TOKEN_REVOKED", kSignInAgain);
  }
  const std::string& accountId = rotation.accountId;
  const std::string access = signer_.Sign({accountId, now, now + config_.accessTokenLifetimeSeconds});
  // The same access token is sent under two names, and expires_in is text here, whereas
  // IssueTokens sends its lifetime as a number.
  return Reply{200,
               {{"access_token", access},
                {"expires_in", std::to_string(config_.accessTokenLifetimeSeconds)},
                {"id_token", access},
                {"project_id", config_.projectId},
                {"refresh_token", next},
                {"token_type", "Bearer"},
                {"user_id", accountId}}};
}

// The expirationTime field holds a length in seconds, not a moment: the client has to add it to
// the time of the reply. The moment itself is in the token's own claims.
nlohmann::ordered_json AccountService::IssueTokens(const std::string& accountId, bool registered, int64_t now) {
  return {{"refreshToken", IssueRefreshToken(accountId, now)},
          {"accessToken", signer_.Sign({accountId, now, now + config_.accessTokenLifetimeSeconds})},
          {"expirationTime", config_.accessTokenLifetimeSeconds},
          {"isRegisteredUser", registered}};
}

std::string AccountService::IssueRefreshToken(const std::string& accountId, int64_t now) {
  std::string token = Crypto::Base64UrlEncode(Crypto::RandomBytes(kRefreshTokenBytes));
  store_.AddRefreshToken(accountId, HashToken(token), now);
  // The plain token leaves here once, for the reply; AddRefreshToken was given only its hash, so
  // it cannot be read back later.
  return token;
}

// For callers outside Answer: gives the account, read from the store on each call, or a finished
// refusal to send back.
std::variant<Account, Reply> AccountService::Authenticate(std::string_view authorization) {
  try {
    return Authorize(authorization, clock_());
  } catch (const Refused& r) {
    return Reply::Refusal(r.status, r.code, r.message);
  }
}

// Checks the token alone and returns its account id without asking the store, so the account may
// have been deleted since. Use Authenticate where it must still exist.
std::variant<std::string, Reply> AccountService::AuthenticateToken(std::string_view authorization) {
  try {
    return TokenSubject(authorization, clock_());
  } catch (const Refused& r) {
    return Reply::Refusal(r.status, r.code, r.message);
  }
}

std::string AccountService::TokenSubject(std::string_view authorization, int64_t now) const {
  if (authorization.empty()) throw Refused{401, "missing_token", "Please sign in first."};
  if (!StartsWithIgnoringCase(authorization, "Bearer ")) throw Refused{401, "invalid_token", kSignInAgain};
  // Skips the seven characters of "Bearer "; the loop below allows extra spaces before the token.
  std::string_view token = authorization.substr(7);
  while (!token.empty() && token.front() == ' ') token.remove_prefix(1);
  auto claims = signer_.Verify(token, now);
  if (!claims) throw Refused{401, "invalid_token", kSignInAgain};
  return claims->subject;
}

// Adds the store lookup to TokenSubject, so a token that has not run out stops working here as
// soon as its account is deleted.
Account AccountService::Authorize(std::string_view authorization, int64_t now) {
  auto account = store_.FindAccount(TokenSubject(authorization, now));
  if (!account) throw Refused{401, "invalid_token", kSignInAgain};  // deleted since the token was made
  return *account;
}

// Takes one attempt from the limit or throws. Call it only where Refused is caught, as inside
// Answer.
void AccountService::Limit(std::string_view kind, std::string_view name, const RateLimit& limit, int64_t now) {
  if (!limiter_.Take(kind, name, limit, now)) throw Refused{429, "too_many_attempts", kTooMany};
}

// Looks at the limit without using it up. The caller adds a count with limiter_.Note when the
// attempt turns out to be one that should count.
void AccountService::RefuseWhenSpent(std::string_view kind, std::string_view name, const RateLimit& limit,
                                     int64_t now) {
  if (!limiter_.Allows(kind, name, limit, now)) throw Refused{429, "too_many_attempts", kTooMany};
}

// Looks only at the user name. A shared e-mail is no obstacle, since siblings may register under
// one address.
RegisterOutcome AccountService::NameInUse(const Registration& r) {
  if (store_.FindAccountByUsernameKey(r.usernameKey)) return RegisterOutcome::UsernameTaken;
  return RegisterOutcome::Registered;
}

void AccountService::KeepOwnReferralCode(const std::string& accountId) {
  // The short code nearly always; a longer one should two ids share a start.
  for (size_t digits : {ReferralCode::kShortDigits, size_t{12}, size_t{16}, size_t{32}}) {
    // Stops at the first length whose code the store accepts. Should all four be refused, the
    // account simply has no code of its own and the registration still succeeds.
    if (store_.KeepReferralCode(accountId, ReferralCode::For(accountId, digits))) return;
  }
}

// Makes a one-time code for one account. The link carries the plain code, and codeHash is what
// CompletePasswordReset later looks for.
void AccountService::SendResetMessage(const Account& account, int64_t now) {
  PasswordReset reset;
  reset.accountId = account.id;
  reset.recipient = account.email;
  reset.code = Crypto::Base64UrlEncode(Crypto::RandomBytes(kResetCodeBytes));
  reset.codeHash = HashToken(reset.code);
  reset.createdAt = now;
  reset.expiresAt = now + config_.resetCodeLifetimeSeconds;
  if (!outbox_) return;  // nowhere to send the link: no code that nobody could use
  // Recorded before the message is written, so a link that arrives is already known to the store.
  store_.RecordPasswordReset(reset);
  // Whole minutes, rounded down: 1800 seconds give 30, and 90 seconds give 1.
  const int64_t minutes = config_.resetCodeLifetimeSeconds / 60;
  MailOutbox::Message m;
  m.to = account.email;
  m.subject = "Reset the Glyph Dash password of " + account.username;
  m.body = "Hello,\n\nsomebody asked to reset the password of the Glyph Dash player \"" + account.username +
           "\".\n\nTo choose a new password, open this link:\n\n" + publicUrl_ + kResetPagePath +
           "?code=" + reset.code + "\n\nThe link works once, for " + std::to_string(minutes) +
           " minutes. If nobody in your family asked for this, you can ignore this message: the password stays "
           "as it is.\n\nGlyph Dash\n";
  try {
    outbox_->Write(m, now);
  } catch (const std::exception& e) {
    // The answer stays the one for every address; the operator hears why
    // (the message names the folder problem, never the recipient).
    std::fprintf(stderr, "glyphdash-server: %s\n", e.what());
  }
}

// Sets a new password from a reset link. The typed passwords are checked before the store sees the
// code, so a password that is refused does not use up the link. Those two refusals pass true as a
// third value; the ones about the link itself leave it out.
AccountService::ResetResult AccountService::CompletePasswordReset(const std::string& code,
                                                                  const std::string& password,
                                                                  const std::string& confirmation) {
  if (code.empty() || code.size() > kMaxFreeText) return {false, "This reset link is not valid."};
  if (auto problem = InputRules::CheckPassword(password)) return {false, problem->message, true};
  if (password != confirmation) return {false, "The two passwords are not the same. Please type them again.", true};
  const int64_t now = clock_();
  // The store gets the code's hash, the time and the new password's hash in one call, and names
  // the account only if the code was still good. The hash is therefore computed even for an
  // unknown code.
  auto accountId = store_.CompletePasswordReset(HashToken(code), now, hasher_.Hash(password));
  if (!accountId) {
    return {false, "This reset link has expired or was used already. Please ask for a new one in the game."};
  }
  // Whoever knew the old password is signed out on every device.
  store_.RevokeAllRefreshTokens(*accountId);
  return {true, "The new password is set. You can sign in with it in the game now."};
}

}  // namespace server
