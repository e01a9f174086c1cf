#pragma once
#include <deque>
#include <memory>
#include <string>

#include "engine/platform/GameAnalytics.h"

namespace Orvane::Common::Analytics {

// Keeps the last game-analytics SDK calls as short texts ("design:Warmup_level",
// "progression:Start:animals:cats:Tournament") for the inspector, and passes
// every call on to the SDK underneath.
class GameAnalyticsTrail : public engine::platform::GameAnalytics {
 public:
  static constexpr size_t kKept = 50;

  explicit GameAnalyticsTrail(std::unique_ptr<engine::platform::GameAnalytics> inner);

  void Initialize(const std::string& gameKey, const std::string& secretKey) override;
  void NewDesignEvent(const std::string& eventId, std::optional<double> value) override;
  void NewProgressionEvent(ProgressionStatus status, const std::string& progression01,
                           const std::string& progression02, const std::string& progression03,
                           std::optional<int> score) override;
  void NewResourceEvent(ResourceFlow flow, const std::string& currency, double amount, const std::string& itemType,
                        const std::string& itemId) override;

  const std::deque<std::string>& calls() const { return calls_; }

  // Puts a trail over the desktop SDK into the platform slot (after each new
  // World, which puts the plain one back) and returns it.
  static GameAnalyticsTrail* Install();
  // The installed trail, or null when the slot holds something else.
  static GameAnalyticsTrail* Current();

 private:
  void Keep(std::string call);
  std::unique_ptr<engine::platform::GameAnalytics> inner_;
  std::deque<std::string> calls_;
};

}  // namespace Orvane::Common::Analytics
