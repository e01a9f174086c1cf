/*
 * Decorates a game-analytics SDK object: each call is first turned into a colon-separated text and
 * stored through Keep, then forwarded with its arguments unchanged. A null inner object is allowed
 * and leaves only the recording. Install hands ownership to the platform slot, and Current finds
 * the trail there again.
 */
#include "common/analytics/GameAnalyticsTrail.h"

#include "engine/core/Json.h"
#include "engine/platform/DesktopGameAnalytics.h"

namespace Orvane::Common::Analytics {

using engine::platform::GameAnalytics;

GameAnalyticsTrail::GameAnalyticsTrail(std::unique_ptr<GameAnalytics> inner) : inner_(std::move(inner)) {}

void GameAnalyticsTrail::Keep(std::string call) {
  calls_.push_back(std::move(call));
  while (calls_.size() > kKept) calls_.pop_front();
}

void GameAnalyticsTrail::Initialize(const std::string& gameKey, const std::string& secretKey) {
  Keep("initialize");  // never the keys
  if (inner_) inner_->Initialize(gameKey, secretKey);
}

void GameAnalyticsTrail::NewDesignEvent(const std::string& eventId, std::optional<double> value) {
  std::string call = "design:" + eventId;
  // Tests presence, not size, so a value of 0 is still written.
  if (value) call += ":" + engine::json::ShortestText(*value);
  Keep(std::move(call));
  if (inner_) inner_->NewDesignEvent(eventId, value);
}

void GameAnalyticsTrail::NewProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                             const std::string& progression02, const std::string& progression03,
                                             std::optional<int> score) {
  std::string call = std::string("progression:") + StatusName(status);
  for (const auto* label : {&progression01, &progression02, &progression03}) {
    // Empty labels are skipped without a placeholder: "a", "" and "c" are recorded as ":a:c", so
    // the text does not show which position was empty.
    if (!label->empty()) call += ":" + *label;
  }
  if (score) call += ":" + std::to_string(*score);
  Keep(std::move(call));
  if (inner_) inner_->NewProgressionEvent(status, progression01, progression02, progression03, score);
}

void GameAnalyticsTrail::NewResourceEvent(ResourceFlow flow, const std::string& currency, double amount,
                                          const std::string& itemType, const std::string& itemId) {
  // Empty parts do stay here, so an empty itemId leaves a trailing ":".
  Keep(std::string("resource:") + FlowName(flow) + ":" + currency + ":" + engine::json::ShortestText(amount) + ":" +
       itemType + ":" + itemId);
  if (inner_) inner_->NewResourceEvent(flow, currency, amount, itemType, itemId);
}

GameAnalyticsTrail* GameAnalyticsTrail::Install() {
  auto trail = std::make_unique<GameAnalyticsTrail>(std::make_unique<engine::platform::DesktopGameAnalytics>());
  // Taken before the move empties trail; the slot owns the object, so this pointer is valid only
  // while the trail stays installed.
  auto* raw = trail.get();
  GameAnalytics::Set(std::move(trail));
  return raw;
}

GameAnalyticsTrail* GameAnalyticsTrail::Current() { return dynamic_cast<GameAnalyticsTrail*>(&GameAnalytics::Get()); }

}  // namespace Orvane::Common::Analytics
