#pragma once
#include "engine/platform/GameAnalytics.h"

namespace engine::platform {

// No analytics vendor on the desktop: every event becomes one debug log line
// so a developer can watch what the game would send.
class DesktopGameAnalytics : public GameAnalytics {
 public:
  void Initialize(const std::string& gameKey, const std::string& secretKey) override;
  void NewDesignEvent(const std::string& eventId, std::optional<double> value) override;
  void NewProgressionEvent(ProgressionStatus status, const std::string& progression01,
                           const std::string& progression02, const std::string& progression03,
                           std::optional<int> score) override;
  void NewResourceEvent(ResourceFlow flow, const std::string& currency, double amount, const std::string& itemType,
                        const std::string& itemId) override;
};

}  // namespace engine::platform
