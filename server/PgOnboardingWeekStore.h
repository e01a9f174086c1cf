#pragma once
#include "server/OnboardingWeekStore.h"
#include "server/PgPool.h"

namespace server {

// The first week's tables on PostgreSQL (made by PgStore's migrations). The
// redemption's primary key makes a second one, from any process, a no-op, so
// the gift is given once.
class PgOnboardingWeekStore : public OnboardingWeekStore {
 public:
  explicit PgOnboardingWeekStore(const PgSettings& settings);

  std::optional<OnboardingWeekRecord> Find(const std::string& accountId) override;
  void RecordTask(const std::string& accountId, int day, int64_t at) override;
  RedeemOutcome Redeem(const std::string& accountId, const std::string& rewardName,
                       const OnboardingService::Gift& gift, const std::string& coinGameId, int64_t now) override;
  void HideReward(const std::string& accountId) override;
  std::vector<std::pair<std::string, std::string>> OnboardingItems(const std::string& accountId) override;

 private:
  PgPool pool_;
};

}  // namespace server
