#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/RefreshTokenChain.h"

namespace server {

// A store that cannot do what was asked (disk full, a locked or damaged
// database). Its message names the operation, never the data.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Account {
  std::string id;
  bool registered = false;
  std::string username;  // as typed at registration; empty while anonymous
  std::string email;
  std::string name;
  int age = 0;
  std::string passwordHash;
  int64_t createdAt = 0;
  // What the game told at the anonymous sign-in: the country code it had (a
  // time-zone id when its lookup failed) and the game it was.
  std::string country;
  std::string gameName;
  std::string hobbies;  // as the player saved them, names separated by ","
  std::string favouriteGame;
  bool showOnboardingReward = true;
};

// What the game tells about itself at the anonymous sign-in.
struct NewAnonymousAccount {
  std::string id;
  std::string gameName;
  std::string timeZoneId;
  std::string timeZoneName;
  double timeZoneOffsetMs = 0;
  int64_t createdAt = 0;
};

struct Registration {
  std::string username;
  std::string usernameKey;  // InputRules::Key of username
  std::string email;
  std::string emailKey;
  std::string name;
  int age = 0;
  std::string passwordHash;
  std::string gameName;
  std::string referralCode;
  std::string onboardingReward;
  int64_t registeredAt = 0;
};

// A parent's e-mail may be shared by siblings, so an address is never
// "taken"; only user names are unique.
enum class RegisterOutcome { Registered, NoSuchAccount, AlreadyRegistered, UsernameTaken };

// What became of a friend's referral code.
enum class ReferralOutcome { Referred, UnknownCode, OwnCode, AlreadyReferred, NoSuchAccount };

// What a player has earned. Registration turns the same account into a
// registered one, so all of it stays.
struct Progress {
  int64_t xp = 0;
  int64_t coins = 0;
  int64_t tokari = 0;
  bool operator==(const Progress&) const = default;
};

// A player's standing in one game of the economy service. `xp` is empty until
// the game first reports XP: the first report seeds it with the XP the device
// already had.
struct GameProgress {
  std::optional<int64_t> xp;
  int64_t coins = 0;
  bool operator==(const GameProgress&) const = default;
};

// One XP or coin report applied: what it added, the balance it led to and the
// balance's version (it grows with every change of the player's row in that
// game, so of two answers the one with the higher version is the newer).
// `kind` is "xp" or "coins".
struct ReportAnswer {
  std::string kind;
  int64_t added = 0;
  int64_t balance = 0;
  int64_t version = 0;
  bool operator==(const ReportAnswer&) const = default;
};

// A report to apply once: `reportId` is the id the game made for it (empty:
// applied every time it comes, as before games sent ids).
struct Report {
  std::string accountId;
  std::string gameId;
  std::string reportId;
  int64_t now = 0;
};

// A message waiting for a mailer; the server itself sends no mail.
struct OutboxMessage {
  int64_t id = 0;
  std::string accountId;
  std::string recipient;
  std::string kind;  // "password_reset"
  std::string body;  // JSON; for a reset, {"code": ...}
  int64_t createdAt = 0;
};

struct PasswordReset {
  std::string accountId;
  std::string recipient;
  std::string code;      // goes only into the outbox message
  std::string codeHash;  // what a later check compares with
  int64_t createdAt = 0;
  int64_t expiresAt = 0;
};

// What became of a refresh token handed in for a new one.
struct RefreshRotation {
  enum class Outcome {
    Rotated,  // the new token is stored; accountId is the token's account
    Unknown,  // no such token (never made, revoked, or its account deleted)
    Expired,  // older than the tokens' lifetime; it is gone now
    Reused,   // handed in again after the grace window: its chain is revoked
  };
  Outcome outcome = Outcome::Unknown;
  std::string accountId;
};

// Everything the server keeps. Each operation is atomic and safe to call from
// several request threads. SQLite is the embedded default; a store over a
// database server can take its place without the rest of the server changing.
// Operations throw StoreError when the store fails.
class Store {
 public:
  virtual ~Store() = default;

  virtual int SchemaVersion() = 0;

  // The value stored under `name`; when there is none yet, `fresh` is stored
  // and returned. Several processes starting at once agree on one value.
  virtual std::string LoadOrCreateSecret(const std::string& name, const std::string& fresh) = 0;

  virtual void CreateAnonymousAccount(const NewAnonymousAccount& account) = 0;
  virtual std::optional<Account> FindAccount(const std::string& id) = 0;
  virtual std::optional<Account> FindAccountByEmailKey(const std::string& emailKey) = 0;
  virtual std::optional<Account> FindAccountByUsernameKey(const std::string& usernameKey) = 0;
  // Turns the anonymous account `id` into a registered one.
  virtual RegisterOutcome Register(const std::string& id, const Registration& registration) = 0;
  // Deletes the account and everything that belongs to it (its analytics
  // documents lose every trace of it); false when there was no such account.
  virtual bool DeleteAccount(const std::string& id) = 0;

  virtual Progress GetProgress(const std::string& accountId) = 0;
  virtual void AddProgress(const std::string& accountId, const Progress& delta) = 0;

  // Per game (by its economy id). The sums are taken inside the store, so two
  // requests at once both count; balances stop at 2^31 - 1, what the game can
  // hold.
  virtual GameProgress GetGameProgress(const std::string& accountId, const std::string& gameId) = 0;
  // Adds `toAdd` to the XP held, or to `seed` when none is held yet; the new
  // total, or nullopt when there is no such account.
  virtual std::optional<int64_t> AddXp(const std::string& accountId, const std::string& gameId, int64_t toAdd,
                                       int64_t seed) = 0;
  // The new coin balance, or nullopt when there is no such account.
  virtual std::optional<int64_t> AddCoins(const std::string& accountId, const std::string& gameId, int64_t coins) = 0;

  // The same, applied at most once per report id and player: a report whose
  // id was applied before changes nothing and gets the first answer (of
  // whichever kind it was). nullopt when there is no such account.
  virtual std::optional<ReportAnswer> ApplyXpReport(const Report& report, int64_t toAdd, int64_t seed) = 0;
  virtual std::optional<ReportAnswer> ApplyCoinReport(const Report& report, int64_t coins) = 0;
  // The first answer to a report id of this player, if it was applied.
  virtual std::optional<ReportAnswer> FindReport(const std::string& accountId, const std::string& reportId) = 0;
  // Forgets report ids applied before `before`.
  virtual void PruneReports(int64_t before) = 0;

  // False when there is no such account.
  virtual bool SetHobbies(const std::string& accountId, const std::string& hobbies) = 0;
  virtual bool SetFavouriteGame(const std::string& accountId, const std::string& game) = 0;

  // Keeps one analytics document; only the newest `keepAtMost` stay.
  virtual void AddAnalyticsEvent(const std::string& document, int64_t now, int64_t keepAtMost) = 0;
  // The documents kept, oldest first.
  virtual std::vector<std::string> ListAnalyticsEvents() = 0;

  // Refresh tokens are kept only as hashes. A new chain starts at every
  // sign-in.
  virtual void AddRefreshToken(const std::string& accountId, const std::string& tokenHash, int64_t now) = 0;
  // Exchanges the token with hash `oldHash` for a new one with hash `newHash`
  // in the same chain, by the rules of RefreshTokenChain.
  virtual RefreshRotation RotateRefreshToken(const std::string& oldHash, const std::string& newHash, int64_t now,
                                             const RefreshTokenChain::Rules& rules) = 0;
  // Every refresh token of the account stops working (a new password, a
  // sign-out everywhere).
  virtual void RevokeAllRefreshTokens(const std::string& accountId) = 0;

  virtual void RecordPasswordReset(const PasswordReset& reset) = 0;
  virtual std::vector<OutboxMessage> ListOutbox() = 0;

  // ---- families, resets and referrals ------------------------------------
  // Every registered account under a parent's address (siblings share one).
  virtual std::vector<Account> FindRegisteredAccountsByEmailKey(const std::string& emailKey) = 0;
  // Uses up the reset code with hash `codeHash` when it is still valid at
  // `now`: sets the new password and forgets every reset code of the account,
  // in one transaction (the caller then revokes its refresh tokens). The account, or nullopt
  // for an unknown, used or expired code.
  virtual std::optional<std::string> CompletePasswordReset(const std::string& codeHash, int64_t now,
                                                           const std::string& passwordHash) = 0;
  // The account's own referral code; kept once it is registered.
  // False when another account has that code already.
  virtual bool KeepReferralCode(const std::string& accountId, const std::string& codeKey) = 0;
  virtual std::optional<std::string> ReferralCodeOf(const std::string& accountId) = 0;
  // Records that `accountId` was referred by the owner of `codeKey` and
  // credits `tokari` to both: once per account, whichever way the code came.
  virtual ReferralOutcome Refer(const std::string& accountId, const std::string& codeKey, int64_t tokari,
                                int64_t now) = 0;

  // Counts one attempt in `bucket` unless `limit` attempts were already made
  // within the last `windowSeconds`; false when the limit is reached.
  virtual bool TakeRateSlot(const std::string& bucket, int64_t now, int64_t windowSeconds, int limit) = 0;
  // Forgets attempts made before `before`, in every bucket.
  virtual void PruneRateEvents(int64_t before) = 0;
  // The attempts counted in `bucket` after `after`.
  virtual int64_t CountRateEvents(const std::string& bucket, int64_t after) = 0;
  // Counts one attempt in `bucket`, whatever the count.
  virtual void AddRateEvent(const std::string& bucket, int64_t at) = 0;

  // Takes one report from the pace bucket `key` (it holds `count` and fills
  // again at `count` per `windowSeconds`) when the store keeps these buckets
  // itself, for several server processes; nullopt when it leaves them to its
  // one process's memory (ReportPace).
  virtual std::optional<bool> TakeReportPace(const std::string& key, int64_t nowMs, int count,
                                             int64_t windowSeconds) {
    (void)key, (void)nowMs, (void)count, (void)windowSeconds;
    return std::nullopt;
  }
};

}  // namespace server
