#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/AccountService.h"
#include "server/MailOutbox.h"
#include "server/ProgressSummary.h"
#include "server/RaceStatsStore.h"
#include "server/RateLimiter.h"
#include "server/ServerConfig.h"
#include "server/Store.h"

namespace server {

// The grown-ups' side: a sign-in link for the parent address the children
// registered with, written to the outbox like a password reset (single use,
// a quarter of an hour, kept hashed, the same answer for every address), then
// a session that sees exactly the registered children of that address.
class FamilyService {
 public:
  static constexpr const char* kPagePath = "/family/";
  static constexpr int64_t kLinkSeconds = 15 * 60;
  static constexpr int64_t kSessionSeconds = 2 * 3600;
  static constexpr int64_t kRacesRead = 500;  // all a player keeps

  FamilyService(Store& store, RaceStatsStore& stats, const ServerConfig& config,
                AccountService::Clock clock = AccountService::SystemClock);
  void SetOutbox(MailOutbox* outbox) { outbox_ = outbox; }
  void SetPublicUrl(std::string url) { publicUrl_ = std::move(url); }

  enum class LinkRequest { Answered, BadAddress, TooMany };
  LinkRequest RequestLink(const std::string& email, const std::string& address);
  // A new session token for a working link; nullopt for an unknown, used or
  // expired one.
  std::optional<std::string> SignIn(const std::string& code);
  std::optional<RaceStatsStore::Session> SessionOf(const std::string& token);
  void SignOut(const std::string& token);

  std::vector<Account> Children(const RaceStatsStore::Session& session);
  struct ChildView {
    Account account;
    ProgressSummary progress;
    std::vector<CompetitionPlace> places;
  };
  // Only a registered child of the session's address; nullopt for any other id.
  std::optional<ChildView> Child(const RaceStatsStore::Session& session, const std::string& childId);

  // A fresh random token (sessions, links, form tokens).
  static std::string NewToken();
  static std::string Hash(const std::string& token);

 private:
  Store& store_;
  RaceStatsStore& stats_;
  const ServerConfig& config_;
  AccountService::Clock clock_;
  RateLimiter limiter_;
  MailOutbox* outbox_ = nullptr;
  std::string publicUrl_;
};

}  // namespace server
