/*
 * Keeps accounts, progress, game balances, analytics, refresh tokens, password resets, referrals
 * and rate limits in PostgreSQL. Each method takes a connection from the shared pool, binds values
 * as numbered parameters and turns rows into plain structs. The constructor migrates the schema
 * before other methods can run. Work that must succeed or fail as a whole goes through
 * InPgTransaction, and races between processes are settled in the database, by row locks, unique
 * keys, upserts or an advisory lock, not by state in this class. Expected refusals come back as an
 * empty optional, false or an outcome value, while other database errors are thrown on.
 */
#include "server/PgStore.h"

#include <nlohmann/json.hpp>

#include "server/PgMigrator.h"

namespace server {

namespace {

// What the game can hold in a 32-bit balance.
constexpr int64_t kMaxBalance = 2147483647;

// SQLSTATE of a foreign key violation; ApplyBalance reads it as "no such account".
constexpr const char* kForeignKey = "23503";
// SQLSTATE of a unique key violation; Register reads it as a name taken at the same moment.
constexpr const char* kUniqueKey = "23505";

// The column order is a contract with ReadAccount, which reads by position: a column added or
// moved here must change there too. The trailing space lets a WHERE clause follow directly as a
// joined string literal.
#define GD_ACCOUNT_COLUMNS                                                                                   \
  "SELECT id, registered, username, email, name, age, password_hash, created_at, time_zone_id, game_name, " \
  "hobbies, favourite_game, show_onboarding_reward FROM accounts "

// Expects a row selected with GD_ACCOUNT_COLUMNS. Note that time_zone_id, at position 8, fills the
// field named country.
Account ReadAccount(const PgResult& r, int row) {
  Account a;
  a.id = r.Text(row, 0);
  a.registered = r.Int(row, 1) != 0;
  a.username = r.Text(row, 2);
  a.email = r.Text(row, 3);
  a.name = r.Text(row, 4);
  a.age = static_cast<int>(r.Int(row, 5));
  a.passwordHash = r.Text(row, 6);
  a.createdAt = r.Int(row, 7);
  a.country = r.Text(row, 8);
  a.gameName = r.Text(row, 9);
  a.hobbies = r.Text(row, 10);
  a.favouriteGame = r.Text(row, 11);
  a.showOnboardingReward = r.Int(row, 12) != 0;
  return a;
}

// Works on the caller's connection, so that ApplyBalance can look inside its own transaction while
// FindReport uses a plain pooled connection.
std::optional<ReportAnswer> FindReportOn(PgConnection& c, const std::string& accountId, const std::string& reportId) {
  PgResult r = c.Run(
      "SELECT kind, added, balance, version FROM economy_reports WHERE account_id = $1 AND report_id = $2",
      PgParams().Text(accountId).Text(reportId));
  if (r.Rows() == 0) return std::nullopt;
  return ReportAnswer{r.Text(0, 0), r.Int(0, 1), r.Int(0, 2), r.Int(0, 3)};
}

// Inside a transaction: drops the analytics documents that name the account
// (its id, user name or address).
void ForgetInAnalytics(PgConnection& c, const std::string& accountId) {
  // FOR UPDATE holds the row so that the name and address can't change between this read and the
  // deletes. The coalesce turns the missing values of an unregistered account into empty strings.
  PgResult who = c.Run("SELECT coalesce(username, ''), coalesce(email, '') FROM accounts WHERE id = $1 FOR UPDATE",
                       PgParams().Text(accountId));
  // With no account there is nothing to search for, and the caller's own DELETE then reports that
  // nothing changed.
  if (who.Rows() == 0) return;
  // strpos, not LIKE: an address may hold "%" or "_". Names are matched as a
  // whole JSON string, so "Sam" does not take "Samantha"'s documents.
  constexpr const char* kDelete = "DELETE FROM analytics_events WHERE strpos(document, $1) > 0";
  // Unlike the names below, the id is matched without quotes, so it is also found inside a longer
  // string of the document.
  c.Run(kDelete, PgParams().Text(accountId));
  for (const std::string& text : {who.Text(0, 0), who.Text(0, 1)}) {
    // An empty value must be skipped: in quotes it would be the two characters "" and would take
    // each document holding an empty JSON string, whoever it belongs to.
    if (!text.empty()) c.Run(kDelete, PgParams().Text("\"" + text + "\""));
  }
}

}  // namespace

// Uses the standard migration list; the other constructor takes the list as an argument.
PgStore::PgStore(const PgSettings& settings) : PgStore(settings, Migrations()) {}

// Migrates once, on a pooled connection, and remembers the version reached, so SchemaVersion needs
// no query. If the migration throws, no store exists.
PgStore::PgStore(const PgSettings& settings, const std::vector<SqliteMigration>& migrations) : pool_(settings) {
  auto c = pool_.Take();
  schemaVersion_ = PgMigrator::Migrate(*c, migrations);
}

int PgStore::SchemaVersion() { return schemaVersion_; }

// Returns the stored value, which is `fresh` only if no secret of that name existed. Callers must
// use the result and not `fresh`, or two processes starting together could work with different
// secrets.
std::string PgStore::LoadOrCreateSecret(const std::string& name, const std::string& fresh) {
  auto c = pool_.Take();
  // A second process inserting at the same moment waits for the first one's
  // commit, then keeps its value.
  c->Run("INSERT INTO server_secrets (name, value) VALUES ($1, $2) ON CONFLICT (name) DO NOTHING",
         PgParams().Text(name).Bytes(fresh));
  PgResult r = c->Run("SELECT value FROM server_secrets WHERE name = $1", PgParams().Text(name));
  // The insert has either made the row or met an existing one, so an empty result means that it
  // was deleted between the two statements.
  if (r.Rows() == 0) throw StoreError("a stored secret vanished");
  return r.Bytes(0, 0);
}

// The account and its zeroed progress row are made in one transaction, so a failure of the second
// insert doesn't leave an account without progress.
void PgStore::CreateAnonymousAccount(const NewAnonymousAccount& a) {
  auto c = pool_.Take();
  InPgTransaction(*c, [&](PgConnection& t) {
    t.Run("INSERT INTO accounts (id, registered, game_name, time_zone_id, time_zone_name, time_zone_offset_ms, "
          "created_at) VALUES ($1, 0, $2, $3, $4, $5, $6)",
          PgParams().Text(a.id).Text(a.gameName).Text(a.timeZoneId).Text(a.timeZoneName).Real(a.timeZoneOffsetMs).Int(
              a.createdAt));
    t.Run("INSERT INTO progress (account_id) VALUES ($1)", PgParams().Text(a.id));
    return true;
  });
}

// `sql` must start with GD_ACCOUNT_COLUMNS and use $1 alone, since `value` is the one parameter
// bound. No match gives an empty list.
std::vector<Account> PgStore::FindAccountsWhere(const char* sql, const std::string& value) {
  auto c = pool_.Take();
  PgResult r = c->Run(sql, PgParams().Text(value));
  std::vector<Account> accounts;
  for (int row = 0; row < r.Rows(); ++row) accounts.push_back(ReadAccount(r, row));
  return accounts;
}

std::optional<Account> PgStore::FindAccount(const std::string& id) {
  auto found = FindAccountsWhere(GD_ACCOUNT_COLUMNS "WHERE id = $1", id);
  if (found.empty()) return std::nullopt;
  return found.front();
}

// Several registered accounts may share one address key; the one registered first is returned.
// FindRegisteredAccountsByEmailKey gives them all.
std::optional<Account> PgStore::FindAccountByEmailKey(const std::string& emailKey) {
  auto found = FindAccountsWhere(
      GD_ACCOUNT_COLUMNS "WHERE parent_email_key = $1 AND registered = 1 ORDER BY registered_at LIMIT 1", emailKey);
  if (found.empty()) return std::nullopt;
  return found.front();
}

std::optional<Account> PgStore::FindAccountByUsernameKey(const std::string& usernameKey) {
  auto found = FindAccountsWhere(GD_ACCOUNT_COLUMNS "WHERE username_key = $1", usernameKey);
  if (found.empty()) return std::nullopt;
  return found.front();
}

// Oldest registration first; the id breaks ties, so that accounts registered at the same time keep
// a stable order.
std::vector<Account> PgStore::FindRegisteredAccountsByEmailKey(const std::string& emailKey) {
  return FindAccountsWhere(
      GD_ACCOUNT_COLUMNS "WHERE parent_email_key = $1 AND registered = 1 ORDER BY registered_at, id", emailKey);
}

// Turns an anonymous account into a registered one in place, so its id and whatever hangs on it
// stay. An empty gameName keeps the current one, through the CASE in the UPDATE.
RegisterOutcome PgStore::Register(const std::string& id, const Registration& r) {
  auto c = pool_.Take();
  try {
    return InPgTransaction(*c, [&](PgConnection& t) {
      // The lock makes two registrations of one account take turns: the second waits, then reads
      // registered = 1 and gets AlreadyRegistered instead of overwriting the first.
      PgResult account = t.Run("SELECT registered FROM accounts WHERE id = $1 FOR UPDATE", PgParams().Text(id));
      if (account.Rows() == 0) return RegisterOutcome::NoSuchAccount;
      if (account.Int(0, 0) != 0) return RegisterOutcome::AlreadyRegistered;
      // This answers the usual case of a taken name. It can't see another transaction's
      // uncommitted name, which is why the unique key error is also caught below.
      if (t.Run("SELECT 1 FROM accounts WHERE username_key = $1", PgParams().Text(r.usernameKey)).Rows() > 0) {
        return RegisterOutcome::UsernameTaken;
      }
      t.Run("UPDATE accounts SET registered = 1, username = $1, username_key = $2, email = $3, parent_email_key = $4, "
            "name = $5, age = $6, password_hash = $7, game_name = CASE WHEN $8 = '' THEN game_name ELSE $8 END, "
            "referral_code = $9, onboarding_reward = $10, registered_at = $11 WHERE id = $12",
            PgParams()
                .Text(r.username)
                .Text(r.usernameKey)
                .Text(r.email)
                .Text(r.emailKey)
                .Text(r.name)
                .Int(r.age)
                .Text(r.passwordHash)
                .Text(r.gameName)
                .Text(r.referralCode)
                .Text(r.onboardingReward)
                .Int(r.registeredAt)
                .Text(id));
      return RegisterOutcome::Registered;
    });
  } catch (const PgError& e) {
    // Another account took the name in the same moment.
    if (e.SqlState() == kUniqueKey) return RegisterOutcome::UsernameTaken;
    throw;
  }
}

// Returns false if there was no such account. The analytics must be cleaned first, because the
// search needs the user name and address from the row that is then deleted.
bool PgStore::DeleteAccount(const std::string& id) {
  auto c = pool_.Take();
  return InPgTransaction(*c, [&](PgConnection& t) {
    ForgetInAnalytics(t, id);
    return t.Run("DELETE FROM accounts WHERE id = $1", PgParams().Text(id)).Changed() > 0;
  });
}

// A missing row reads as a default Progress, so the caller can't tell an unknown account from one
// without progress.
Progress PgStore::GetProgress(const std::string& accountId) {
  auto c = pool_.Take();
  PgResult r = c->Run("SELECT xp, coins, tokari FROM progress WHERE account_id = $1", PgParams().Text(accountId));
  if (r.Rows() == 0) return {};
  return Progress{r.Int(0, 0), r.Int(0, 1), r.Int(0, 2)};
}

// `d` holds amounts to add, not new totals: with 50 coins stored and d.coins = 20 the row ends at
// 70. In the upsert, "excluded" is the row that was offered for insertion. Adding within the
// statement keeps two simultaneous calls from losing one of the amounts.
void PgStore::AddProgress(const std::string& accountId, const Progress& d) {
  auto c = pool_.Take();
  c->Run("INSERT INTO progress (account_id, xp, coins, tokari) VALUES ($1, $2, $3, $4) "
         "ON CONFLICT (account_id) DO UPDATE SET xp = progress.xp + excluded.xp, "
         "coins = progress.coins + excluded.coins, tokari = progress.tokari + excluded.tokari",
         PgParams().Text(accountId).Int(d.xp).Int(d.coins).Int(d.tokari));
}

GameProgress PgStore::GetGameProgress(const std::string& accountId, const std::string& gameId) {
  auto c = pool_.Take();
  PgResult r = c->Run("SELECT xp, coins FROM game_progress WHERE account_id = $1 AND game_id = $2",
                      PgParams().Text(accountId).Text(gameId));
  if (r.Rows() == 0) return {};
  GameProgress p;
  // xp stays unset while the column is NULL, which differs from zero: the first XP report then
  // starts from its seed, as the COALESCE in ApplyXpReport shows.
  if (!r.IsNull(0, 0)) p.xp = r.Int(0, 0);
  p.coins = r.Int(0, 1);
  return p;
}

// The upsert takes the balance row's lock, so changes from any number of
// processes add up. A report id is claimed first, by its key: a repeat
// arriving meanwhile (from this process or another) waits for the first one's
// commit and then answers what it wrote. A row can only be made for an
// account that exists (the foreign keys), so an account deleted after its
// token was made gets nothing.
std::optional<ReportAnswer> PgStore::ApplyBalance(const char* sql, const char* kind, const Report& report,
                                                  int64_t added, std::initializer_list<int64_t> numbers) {
  // The statement's parameters are fixed by position: $1 is the account, $2 the game, and
  // `numbers` follow from $3 in the order given. It must return the new balance and then the
  // version, as the code reads columns 0 and 1.
  PgParams params;
  params.Text(report.accountId).Text(report.gameId);
  for (int64_t n : numbers) params.Int(n);
  auto c = pool_.Take();
  try {
    // Without a report id there is nothing to recognise a repeat by, so each call counts. The
    // single upsert is atomic by itself and needs no explicit transaction.
    if (report.reportId.empty()) {
      PgResult r = c->Run(sql, params);
      return ReportAnswer{kind, added, r.Int(0, 0), r.Int(0, 1)};
    }
    // Claim, balance change and stored answer share one transaction. If the balance change fails,
    // the claim goes with it and the same report can be sent again.
    return InPgTransaction(*c, [&](PgConnection& t) -> std::optional<ReportAnswer> {
      PgResult claim = t.Run(
          "INSERT INTO economy_reports (account_id, report_id, kind, added, balance, version, created_at) "
          "VALUES ($1, $2, $3, $4, 0, 0, $5) ON CONFLICT (account_id, report_id) DO NOTHING",
          PgParams().Text(report.accountId).Text(report.reportId).Text(kind).Int(added).Int(report.now));
      // The id was already claimed, so the balance is left alone and the stored answer is
      // returned, including its kind and amount, even if this call brought different ones.
      if (claim.Changed() == 0) return FindReportOn(t, report.accountId, report.reportId);
      PgResult r = t.Run(sql, params);
      ReportAnswer answer{kind, added, r.Int(0, 0), r.Int(0, 1)};
      // The claim was written with balance and version 0 because they weren't known yet. Other
      // transactions don't see those zeros, as the row is committed only with the real numbers in
      // it.
      t.Run("UPDATE economy_reports SET balance = $1, version = $2 WHERE account_id = $3 AND report_id = $4",
            PgParams().Int(answer.balance).Int(answer.version).Text(report.accountId).Text(report.reportId));
      return answer;
    });
  } catch (const PgError& e) {
    // The account's row is missing, so the caller gets an empty answer. Other database errors are
    // passed on.
    if (e.SqlState() == kForeignKey) return std::nullopt;
    throw;
  }
}

// `seed` is the XP to start from when the game has none stored, either because there is no row or
// because xp is NULL. With seed 100 and toAdd 50 the first report gives 150; with 200 already
// stored the seed is ignored and the result is 250. The sum stops at kMaxBalance, and the version
// grows by one even when the cap leaves the balance unchanged.
std::optional<ReportAnswer> PgStore::ApplyXpReport(const Report& report, int64_t toAdd, int64_t seed) {
  return ApplyBalance(
      "INSERT INTO game_progress (account_id, game_id, xp, balance_version) VALUES ($1, $2, LEAST($3 + $4, $5), 1) "
      "ON CONFLICT (account_id, game_id) DO UPDATE SET xp = LEAST(COALESCE(game_progress.xp, $3) + $4, $5), "
      "balance_version = game_progress.balance_version + 1 RETURNING xp, balance_version",
      "xp", report, toAdd, {seed, toAdd, kMaxBalance});
}

// Coins have no seed: a new row starts at the amount given. The answer's `added` is the amount
// asked for, not what fitted under the cap: 2147483640 plus 10 gives balance 2147483647 and added
// 10. XP and coins share the row's version, so a change to either raises it.
std::optional<ReportAnswer> PgStore::ApplyCoinReport(const Report& report, int64_t coins) {
  return ApplyBalance(
      "INSERT INTO game_progress (account_id, game_id, coins, balance_version) VALUES ($1, $2, LEAST($3, $4), 1) "
      "ON CONFLICT (account_id, game_id) DO UPDATE SET coins = LEAST(game_progress.coins + $3, $4), "
      "balance_version = game_progress.balance_version + 1 RETURNING coins, balance_version",
      "coins", report, coins, {coins, kMaxBalance});
}

// The empty report id means that calling this twice adds twice, and the time 0 is never stored.
// Returns the new balance, or nothing if the account doesn't exist.
std::optional<int64_t> PgStore::AddXp(const std::string& accountId, const std::string& gameId, int64_t toAdd,
                                      int64_t seed) {
  auto answer = ApplyXpReport(Report{accountId, gameId, "", 0}, toAdd, seed);
  if (!answer) return std::nullopt;
  return answer->balance;
}

// Like AddXp, it isn't protected against repeats; use ApplyCoinReport with a report id for that.
std::optional<int64_t> PgStore::AddCoins(const std::string& accountId, const std::string& gameId, int64_t coins) {
  auto answer = ApplyCoinReport(Report{accountId, gameId, "", 0}, coins);
  if (!answer) return std::nullopt;
  return answer->balance;
}

std::optional<ReportAnswer> PgStore::FindReport(const std::string& accountId, const std::string& reportId) {
  auto c = pool_.Take();
  return FindReportOn(*c, accountId, reportId);
}

// A pruned report is no longer recognised, so a repeat with its id would be paid again. `before`
// must therefore lie further back than any repeat can still arrive.
void PgStore::PruneReports(int64_t before) {
  auto c = pool_.Take();
  c->Run("DELETE FROM economy_reports WHERE created_at < $1", PgParams().Int(before));
}

// The statement must take the value as $1 and the account id as $2, the reverse of this method's
// argument order. PostgreSQL counts matched rows even when the text is the same, so false means
// that no such account exists.
bool PgStore::SetAccountText(const char* sql, const std::string& accountId, const std::string& value) {
  auto c = pool_.Take();
  return c->Run(sql, PgParams().Text(value).Text(accountId)).Changed() > 0;
}

bool PgStore::SetHobbies(const std::string& accountId, const std::string& hobbies) {
  return SetAccountText("UPDATE accounts SET hobbies = $1 WHERE id = $2", accountId, hobbies);
}

bool PgStore::SetFavouriteGame(const std::string& accountId, const std::string& game) {
  return SetAccountText("UPDATE accounts SET favourite_game = $1 WHERE id = $2", accountId, game);
}

// Inserting and trimming go together. With new id 1000 and keepAtMost 100, ids up to 900 are
// deleted and 901 to 1000 stay. Gaps in the ids can leave fewer documents than the limit, not
// more.
void PgStore::AddAnalyticsEvent(const std::string& document, int64_t now, int64_t keepAtMost) {
  auto c = pool_.Take();
  InPgTransaction(*c, [&](PgConnection& t) {
    PgResult id = t.Run("INSERT INTO analytics_events (received_at, document) VALUES ($1, $2) RETURNING id",
                        PgParams().Int(now).Text(document));
    // Ids only grow, so the newest `keepAtMost` are those above this one.
    t.Run("DELETE FROM analytics_events WHERE id <= $1 - $2", PgParams().Int(id.Int(0, 0)).Int(keepAtMost));
    return true;
  });
}

std::vector<std::string> PgStore::ListAnalyticsEvents() {
  auto c = pool_.Take();
  PgResult r = c->Run("SELECT document FROM analytics_events ORDER BY id");
  std::vector<std::string> documents;
  for (int row = 0; row < r.Rows(); ++row) documents.push_back(r.Text(row, 0));
  return documents;
}

// Starts a new chain: the token's own hash serves as the chain id and it has no parent. Tokens
// made later by RotateRefreshToken inherit that chain id.
void PgStore::AddRefreshToken(const std::string& accountId, const std::string& tokenHash, int64_t now) {
  auto c = pool_.Take();
  c->Run("INSERT INTO refresh_tokens (token_hash, account_id, parent_hash, chain_id, created_at) "
         "VALUES ($1, $2, NULL, $1, $3)",
         PgParams().Text(tokenHash).Text(accountId).Int(now));
}

// The token's row is locked first: of two processes handed the same token at
// once, the second sees it used and is judged by the chain's rules.
RefreshRotation PgStore::RotateRefreshToken(const std::string& oldHash, const std::string& newHash, int64_t now,
                                            const RefreshTokenChain::Rules& rules) {
  auto c = pool_.Take();
  return InPgTransaction(*c, [&](PgConnection& t) -> RefreshRotation {
    PgResult r = t.Run(
        "SELECT account_id, chain_id, created_at, used_at FROM refresh_tokens WHERE token_hash = $1 FOR UPDATE",
        PgParams().Text(oldHash));
    // A token that was never issued and one whose row has been deleted look the same here.
    if (r.Rows() == 0) return {RefreshRotation::Outcome::Unknown, ""};
    const std::string accountId = r.Text(0, 0);
    const std::string chainId = r.Text(0, 1);
    RefreshTokenChain::Token token;
    token.createdAt = r.Int(0, 2);
    if (!r.IsNull(0, 3)) token.usedAt = r.Int(0, 3);
    switch (RefreshTokenChain::Judge(token, now, rules)) {
      // Only this token is dropped, and the outcome is returned, not thrown, since an exception
      // would end the transaction without keeping the delete.
      case RefreshTokenChain::Verdict::Expired:
        t.Run("DELETE FROM refresh_tokens WHERE token_hash = $1", PgParams().Text(oldHash));
        return {RefreshRotation::Outcome::Expired, ""};
      // All tokens of the chain go, including the newest one, so whoever holds any of them must
      // sign in again. Other chains of the account are unaffected.
      case RefreshTokenChain::Verdict::Reused:
        t.Run("DELETE FROM refresh_tokens WHERE chain_id = $1", PgParams().Text(chainId));
        return {RefreshRotation::Outcome::Reused, ""};
      case RefreshTokenChain::Verdict::Rotate:
        break;
    }
    // The rules can allow a token that was already used to rotate again. Its first use time must
    // then stay, because moving it on with each repeat would change what the next one is judged
    // by.
    if (!token.usedAt) {
      t.Run("UPDATE refresh_tokens SET used_at = $1 WHERE token_hash = $2", PgParams().Int(now).Text(oldHash));
    }
    // Tokens of the chain past their lifetime would be refused anyway; the
    // chain need not remember them.
    t.Run("DELETE FROM refresh_tokens WHERE chain_id = $1 AND created_at < $2 AND token_hash <> $3",
          PgParams().Text(chainId).Int(rules.notBefore).Text(oldHash));
    // The new token takes over the chain id, which is what lets a later reuse of any ancestor end
    // this one too.
    t.Run("INSERT INTO refresh_tokens (token_hash, account_id, parent_hash, chain_id, created_at) "
          "VALUES ($1, $2, $3, $4, $5)",
          PgParams().Text(newHash).Text(accountId).Text(oldHash).Text(chainId).Int(now));
    return {RefreshRotation::Outcome::Rotated, accountId};
  });
}

// The rows are deleted, not marked as used, so a revoked token presented later is answered as
// Unknown and not as Reused.
void PgStore::RevokeAllRefreshTokens(const std::string& accountId) {
  auto c = pool_.Take();
  c->Run("DELETE FROM refresh_tokens WHERE account_id = $1", PgParams().Text(accountId));
}

// The reset and its outbox message are written together, so there is no message for a code that
// wasn't stored and no stored code without its message.
void PgStore::RecordPasswordReset(const PasswordReset& reset) {
  auto c = pool_.Take();
  // The code itself goes only into the message the parent receives: the
  // database keeps its hash.
  const std::string body = nlohmann::ordered_json{{"expires_at", reset.expiresAt}}.dump();
  InPgTransaction(*c, [&](PgConnection& t) {
    t.Run("INSERT INTO password_resets (code_hash, account_id, created_at, expires_at) VALUES ($1, $2, $3, $4)",
          PgParams().Text(reset.codeHash).Text(reset.accountId).Int(reset.createdAt).Int(reset.expiresAt));
    t.Run("INSERT INTO outbox (account_id, recipient, kind, body, created_at) VALUES ($1, $2, $3, $4, $5)",
          PgParams().Text(reset.accountId).Text(reset.recipient).Text("password_reset").Text(body).Int(reset.createdAt));
    return true;
  });
}

std::vector<OutboxMessage> PgStore::ListOutbox() {
  auto c = pool_.Take();
  PgResult r = c->Run("SELECT id, account_id, recipient, kind, body, created_at FROM outbox ORDER BY id");
  std::vector<OutboxMessage> messages;
  for (int row = 0; row < r.Rows(); ++row) {
    messages.push_back({r.Int(row, 0), r.Text(row, 1), r.Text(row, 2), r.Text(row, 3), r.Text(row, 4), r.Int(row, 5)});
  }
  return messages;
}

// The code's row is locked: a second use at the same moment finds it gone.
std::optional<std::string> PgStore::CompletePasswordReset(const std::string& codeHash, int64_t now,
                                                          const std::string& passwordHash) {
  auto c = pool_.Take();
  return InPgTransaction(*c, [&](PgConnection& t) -> std::optional<std::string> {
    // An expired code is treated like an unknown one. The comparison is strict: a code with
    // expires_at 1000 still works at 999 but not at 1000.
    PgResult code = t.Run("SELECT account_id FROM password_resets WHERE code_hash = $1 AND expires_at > $2 FOR UPDATE",
                          PgParams().Text(codeHash).Int(now));
    if (code.Rows() == 0) return std::nullopt;
    const std::string accountId = code.Text(0, 0);
    // Only a registered account can get a new password. Otherwise this returns before the delete
    // below, leaving the codes as they were.
    if (t.Run("UPDATE accounts SET password_hash = $1 WHERE id = $2 AND registered = 1",
              PgParams().Text(passwordHash).Text(accountId))
            .Changed() == 0) {
      return std::nullopt;
    }
    // Single use: this code and every other one of the account stop working.
    t.Run("DELETE FROM password_resets WHERE account_id = $1", PgParams().Text(accountId));
    return accountId;
  });
}

// Returns true if the code now belongs to this account, whether it was stored just now or earlier,
// so repeating the call is harmless.
bool PgStore::KeepReferralCode(const std::string& accountId, const std::string& codeKey) {
  auto c = pool_.Take();
  if (c->Run("INSERT INTO referral_codes (code_key, account_id) VALUES ($1, $2) ON CONFLICT DO NOTHING",
             PgParams().Text(codeKey).Text(accountId))
          .Changed() > 0) {
    return true;
  }
  // The insert met an existing row. This tells the account's own code, which is fine, from one
  // held by somebody else, for which the answer is false and the caller needs another code.
  return c->Run("SELECT 1 FROM referral_codes WHERE code_key = $1 AND account_id = $2",
                PgParams().Text(codeKey).Text(accountId))
             .Rows() > 0;
}

std::optional<std::string> PgStore::ReferralCodeOf(const std::string& accountId) {
  auto c = pool_.Take();
  PgResult r = c->Run("SELECT code_key FROM referral_codes WHERE account_id = $1", PgParams().Text(accountId));
  if (r.Rows() == 0) return std::nullopt;
  return r.Text(0, 0);
}

// The referral's key makes a second one (from any process) a no-op, so the
// Tokari are paid once.
ReferralOutcome PgStore::Refer(const std::string& accountId, const std::string& codeKey, int64_t tokari, int64_t now) {
  auto c = pool_.Take();
  return InPgTransaction(*c, [&](PgConnection& t) {
    if (t.Run("SELECT 1 FROM accounts WHERE id = $1", PgParams().Text(accountId)).Rows() == 0) {
      return ReferralOutcome::NoSuchAccount;
    }
    PgResult code = t.Run("SELECT account_id FROM referral_codes WHERE code_key = $1", PgParams().Text(codeKey));
    if (code.Rows() == 0) return ReferralOutcome::UnknownCode;
    const std::string referrer = code.Text(0, 0);
    // Must come before the insert, which would otherwise record the account as its own referrer
    // and pay it twice.
    if (referrer == accountId) return ReferralOutcome::OwnCode;
    // Recording the referral comes before paying: only the transaction that really inserted the
    // row goes on to the payment.
    if (t.Run("INSERT INTO referrals (referred_id, referrer_id, tokari, at) VALUES ($1, $2, $3, $4) "
              "ON CONFLICT (referred_id) DO NOTHING",
              PgParams().Text(accountId).Text(referrer).Int(tokari).Int(now))
            .Changed() == 0) {
      return ReferralOutcome::AlreadyReferred;
    }
    // Both sides get the same amount, so `tokari` = 50 pays 100 in total. The upsert also serves
    // an account without a progress row. The limit written in the SQL equals kMaxBalance and has
    // to be changed along with it.
    for (const std::string* who : {&accountId, &referrer}) {
      t.Run("INSERT INTO progress (account_id, tokari) VALUES ($1, $2) ON CONFLICT (account_id) DO UPDATE SET "
            "tokari = LEAST(progress.tokari + excluded.tokari, 2147483647)",
            PgParams().Text(*who).Int(tokari));
    }
    return ReferralOutcome::Referred;
  });
}

// One bucket is counted by one transaction at a time, in every process: the
// advisory lock is named by the bucket.
bool PgStore::TakeRateSlot(const std::string& bucket, int64_t now, int64_t windowSeconds, int limit) {
  auto c = pool_.Take();
  return InPgTransaction(*c, [&](PgConnection& t) {
    // A row lock wouldn't do, since an empty bucket has no row to lock. Without this lock two
    // callers could both count limit - 1 events and both be let in. It is released when the
    // transaction ends.
    t.Run("SELECT pg_advisory_xact_lock(hashtextextended($1, 0))", PgParams().Text(bucket));
    // Events exactly one window old no longer count: with now = 1000 and a window of 60, an event
    // at 940 is removed and one at 941 stays.
    t.Run("DELETE FROM rate_events WHERE bucket = $1 AND at <= $2", PgParams().Text(bucket).Int(now - windowSeconds));
    PgResult count = t.Run("SELECT COUNT(*) FROM rate_events WHERE bucket = $1", PgParams().Text(bucket));
    // With a limit of 3 the third call finds two events and passes, and the fourth is refused. A
    // refused call isn't recorded, so continued attempts don't lengthen the wait.
    if (count.Int(0, 0) >= limit) return false;
    t.Run("INSERT INTO rate_events (bucket, at) VALUES ($1, $2)", PgParams().Text(bucket).Int(now));
    return true;
  });
}

// `before` is in seconds and must lie at least the longest window back, or events that still count
// would be forgotten. Pace buckets keep milliseconds, hence the factor of 1000 below.
void PgStore::PruneRateEvents(int64_t before) {
  auto c = pool_.Take();
  c->Run("DELETE FROM rate_events WHERE at < $1", PgParams().Int(before));
  // A pace bucket untouched that long is full again, as a missing one is.
  c->Run("DELETE FROM report_pace WHERE filled_at_ms < $1", PgParams().Int(before * 1000));
}

// ReportPace's bucket in one statement: the row's lock orders the processes,
// and a bucket that cannot give a report is left as it is (its refill goes on
// from when it was last filled). Clocks of two processes may differ a little,
// so the fill time never goes back.
std::optional<bool> PgStore::TakeReportPace(const std::string& key, int64_t nowMs, int count, int64_t windowSeconds) {
  // The refill per millisecond: a count of 10 in 60 seconds gives 10 / 60000, or one report every
  // 6000 ms.
  const double perMs = static_cast<double>(count) / (static_cast<double>(windowSeconds) * 1000.0);
  auto c = pool_.Take();
  // A new bucket starts full and gives one report at once, so a count of 10 stores 9. Later, 0.5
  // left plus 6000 ms at that rate makes 1.5, and taking one leaves 0.5. If the refilled amount is
  // below 1, the WHERE stops the update, no row changes and the answer is false.
  return c->Run("INSERT INTO report_pace AS p (bucket, reports, filled_at_ms) VALUES ($1, $2 - 1, $3) "
                "ON CONFLICT (bucket) DO UPDATE SET "
                "reports = LEAST($2, p.reports + GREATEST(0, $3 - p.filled_at_ms) * $4) - 1, "
                "filled_at_ms = GREATEST(p.filled_at_ms, $3) "
                "WHERE LEAST($2, p.reports + GREATEST(0, $3 - p.filled_at_ms) * $4) >= 1",
                PgParams().Text(key).Real(count).Int(nowMs).Real(perMs))
             .Changed() > 0;
}

// Only counts, without pruning or locking. The bound is strict, so passing now - windowSeconds
// counts the same events as TakeRateSlot does.
int64_t PgStore::CountRateEvents(const std::string& bucket, int64_t after) {
  auto c = pool_.Take();
  return c->Run("SELECT COUNT(*) FROM rate_events WHERE bucket = $1 AND at > $2", PgParams().Text(bucket).Int(after))
      .Int(0, 0);
}

// Records an event without checking any limit, for callers that count with CountRateEvents and
// decide for themselves. The two calls aren't atomic together; TakeRateSlot is the one that checks
// and records in one step.
void PgStore::AddRateEvent(const std::string& bucket, int64_t at) {
  auto c = pool_.Take();
  c->Run("INSERT INTO rate_events (bucket, at) VALUES ($1, $2)", PgParams().Text(bucket).Int(at));
}

}  // namespace server
