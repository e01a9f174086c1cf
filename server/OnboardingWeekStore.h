#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/OnboardingService.h"
#include "server/OnboardingWeek.h"

struct sqlite3;

namespace server {

// What the server holds of one player's first week.
struct OnboardingWeekRecord {
  bool registered = false;
  int64_t registeredAt = 0;
  std::string rewardName;  // chosen in the first-time flow, sent at registration
  std::array<std::optional<int64_t>, OnboardingWeek::kTasks> doneAt{};
  bool redeemed = false;
  bool showReward = true;
};

enum class RedeemOutcome { Redeemed, AlreadyRedeemed, NoSuchAccount };

// The first week's tables. Every operation is one transaction; a redemption
// and its gift are written together, once per account.
class OnboardingWeekStore {
 public:
  static constexpr int64_t kMaxBalance = 2147483647;

  virtual ~OnboardingWeekStore() = default;

  virtual std::optional<OnboardingWeekRecord> Find(const std::string& accountId) = 0;
  // Keeps the first time a task was done; a repeat changes nothing.
  virtual void RecordTask(const std::string& accountId, int day, int64_t at) = 0;
  // Marks the reward redeemed and gives `gift` in the same transaction: coins
  // to the game `coinGameId`, Tokari to the account, an item into the shop's
  // owned items (and onboarding_items keeps which reward gave it). Only the
  // first call for an account gives anything.
  virtual RedeemOutcome Redeem(const std::string& accountId, const std::string& rewardName,
                               const OnboardingService::Gift& gift, const std::string& coinGameId, int64_t now) = 0;
  virtual void HideReward(const std::string& accountId) = 0;
  // The items given as week-1 rewards (type, name), for the shop and tests.
  virtual std::vector<std::pair<std::string, std::string>> OnboardingItems(const std::string& accountId) = 0;
};

// On a connection of its own to the server's SQLite database (the schema is
// one of the store's migrations). Every operation is one transaction (BEGIN
// IMMEDIATE) under this store's lock.
class SqliteOnboardingWeekStore : public OnboardingWeekStore {
 public:
  explicit SqliteOnboardingWeekStore(const std::filesystem::path& database);
  ~SqliteOnboardingWeekStore() override;
  SqliteOnboardingWeekStore(const SqliteOnboardingWeekStore&) = delete;
  SqliteOnboardingWeekStore& operator=(const SqliteOnboardingWeekStore&) = delete;

  std::optional<OnboardingWeekRecord> Find(const std::string& accountId) override;
  void RecordTask(const std::string& accountId, int day, int64_t at) override;
  RedeemOutcome Redeem(const std::string& accountId, const std::string& rewardName,
                       const OnboardingService::Gift& gift, const std::string& coinGameId, int64_t now) override;
  void HideReward(const std::string& accountId) override;
  std::vector<std::pair<std::string, std::string>> OnboardingItems(const std::string& accountId) override;

 private:
  // Inside Redeem's transaction: the item goes into the shop's owned items
  // (and onboarding_items keeps which reward gave it).
  void CreditOnboardingItem(const std::string& accountId, const std::string& gameId, const std::string& itemType,
                            const std::string& itemName,
                            int64_t now);

  std::mutex mutex_;
  sqlite3* db_ = nullptr;
};

}  // namespace server
