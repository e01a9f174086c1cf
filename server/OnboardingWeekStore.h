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

// The first week's tables, on a connection of their own to the server's
// database (the schema is one of the store's migrations). Every operation is
// one transaction (BEGIN IMMEDIATE) under this store's lock.
class OnboardingWeekStore {
 public:
  static constexpr int64_t kMaxBalance = 2147483647;

  explicit OnboardingWeekStore(const std::filesystem::path& database);
  ~OnboardingWeekStore();
  OnboardingWeekStore(const OnboardingWeekStore&) = delete;
  OnboardingWeekStore& operator=(const OnboardingWeekStore&) = delete;

  std::optional<OnboardingWeekRecord> Find(const std::string& accountId);
  // Keeps the first time a task was done; a repeat changes nothing.
  void RecordTask(const std::string& accountId, int day, int64_t at);
  // Marks the reward redeemed and gives `gift` in the same transaction: coins
  // to the game `coinGameId`, Tokari to the account, an item through
  // CreditOnboardingItem. Only the first call for an account gives anything.
  RedeemOutcome Redeem(const std::string& accountId, const std::string& rewardName,
                       const OnboardingService::Gift& gift, const std::string& coinGameId, int64_t now);
  void HideReward(const std::string& accountId);
  // The items given as week-1 rewards (type, name), for the shop and tests.
  std::vector<std::pair<std::string, std::string>> OnboardingItems(const std::string& accountId);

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
