/*
 * Trades a mailed code for a session token, and answers a session with the children of its
 * address. RequestLink stores the code's hash with the address key and mails the code itself;
 * SignIn turns a working code into a new session, again stored under a hash. Children and Child
 * rely on the session's emailKey alone, so callers have to get a session from SessionOf first.
 * SetOutbox must have been called before any link can be sent.
 */
#include "server/FamilyService.h"

#include <cstdio>

#include "server/Crypto.h"
#include "server/InputRules.h"

namespace server {

namespace {

constexpr size_t kTokenBytes = 32;
// Longer input is refused before it is hashed.
constexpr size_t kMaxToken = 200;

}  // namespace

FamilyService::FamilyService(Store& store, RaceStatsStore& stats, const ServerConfig& config,
                             AccountService::Clock clock)
    : store_(store),
      stats_(stats),
      config_(config),
      clock_(std::move(clock)),
      limiter_(store, store.LoadOrCreateSecret(RateLimiter::kSecretName, Crypto::RandomBytes(32))) {}

std::string FamilyService::NewToken() { return Crypto::Base64UrlEncode(Crypto::RandomBytes(kTokenBytes)); }

std::string FamilyService::Hash(const std::string& token) { return Crypto::Hex(Crypto::Sha256(token)); }

FamilyService::LinkRequest FamilyService::RequestLink(const std::string& email, const std::string& address) {
  const int64_t now = clock_();
  limiter_.PruneNowAndThen(now, config_.LongestRateWindow());
  stats_.Prune(now);
  // Taken before the address is checked, so mistyped addresses count against the limit too.
  if (!limiter_.Take("family/address", address, config_.resetPerAddress, now)) return LinkRequest::TooMany;
  if (InputRules::CheckEmail(email)) return LinkRequest::BadAddress;
  const std::string key = InputRules::Key(email);
  // Counted before the children are looked up, so reaching this limit does not reveal whether the
  // address has any.
  if (!limiter_.Take("family/email", "email:" + key, config_.resetPerAccount, now)) return LinkRequest::TooMany;
  const auto children = store_.FindRegisteredAccountsByEmailKey(key);
  // Nothing to send to an address without children, and nowhere to send it
  // without an outbox; the answer is the same.
  if (children.empty() || !outbox_) return LinkRequest::Answered;
  const std::string code = NewToken();
  stats_.AddLink(Hash(code), key, now + kLinkSeconds);
  MailOutbox::Message m;
  m.to = children.front().email;
  m.subject = "Your sign-in link for the Glyph Dash family page";
  m.body =
      "Hello,\n\nsomebody asked to see how the Glyph Dash players of this e-mail address are doing.\n\n"
      "To open the family page, open this link:\n\n" +
      publicUrl_ + kPagePath + "sign-in?code=" + code + "\n\nThe link works once, for " +
      std::to_string(kLinkSeconds / 60) +
      " minutes. If nobody in your family asked for this, you can ignore this message.\n\nGlyph Dash\n";
  // A failed write is only logged. Passing it on would give an address with children a different
  // answer from one without.
  try {
    outbox_->Write(m, now);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "glyphdash-server: %s\n", e.what());
  }
  return LinkRequest::Answered;
}

std::optional<std::string> FamilyService::SignIn(const std::string& code) {
  if (code.empty() || code.size() > kMaxToken) return std::nullopt;
  const int64_t now = clock_();
  auto key = stats_.UseLink(Hash(code), now);
  if (!key) return std::nullopt;
  const std::string token = NewToken();
  // The session's form token is drawn separately from the cookie's token, so a page can show the
  // one without giving away the other.
  stats_.AddSession(Hash(token), {*key, NewToken()}, now + kSessionSeconds);
  return token;
}

std::optional<RaceStatsStore::Session> FamilyService::SessionOf(const std::string& token) {
  if (token.empty() || token.size() > kMaxToken) return std::nullopt;
  return stats_.FindSession(Hash(token), clock_());
}

void FamilyService::SignOut(const std::string& token) {
  if (!token.empty() && token.size() <= kMaxToken) stats_.EndSession(Hash(token));
}

std::vector<Account> FamilyService::Children(const RaceStatsStore::Session& session) {
  return store_.FindRegisteredAccountsByEmailKey(session.emailKey);
}

std::optional<FamilyService::ChildView> FamilyService::Child(const RaceStatsStore::Session& session,
                                                             const std::string& childId) {
  // Searches only the session's own children, so another family's id ends in nullopt just like an
  // unknown one, and no races are read for it.
  for (auto& account : Children(session)) {
    if (account.id != childId) continue;
    ChildView view{account, ProgressSummary::Of(stats_.Races(account.id, kRacesRead), clock_()),
                   stats_.Places(account.id, 10)};
    return view;
  }
  return std::nullopt;
}

}  // namespace server
