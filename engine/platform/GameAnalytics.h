#pragma once
#include <memory>
#include <optional>
#include <string>

namespace engine::platform {

// The game-analytics SDK: design, progression and resource events. Sending
// is fire and forget; nothing here reports back, retries or stores events.
class GameAnalytics {
 public:
  enum class ProgressionStatus { Start, Complete, Fail };
  enum class ResourceFlow { Source, Sink };

  virtual ~GameAnalytics() = default;

  // The keys come from settings. Implementations never log them.
  virtual void Initialize(const std::string& gameKey, const std::string& secretKey) = 0;
  // eventId is the whole event name, parts separated by ':' ("Visted:MainMenu").
  virtual void NewDesignEvent(const std::string& eventId, std::optional<double> value = std::nullopt) = 0;
  // Up to three labels, most general first (topic, subject, level); empty
  // labels are left out. score is the optional whole-number value.
  virtual void NewProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                   const std::string& progression02 = "", const std::string& progression03 = "",
                                   std::optional<int> score = std::nullopt) = 0;
  virtual void NewResourceEvent(ResourceFlow flow, const std::string& currency, double amount,
                                const std::string& itemType, const std::string& itemId) = 0;

  static const char* StatusName(ProgressionStatus status);
  static const char* FlowName(ResourceFlow flow);

  static GameAnalytics& Get();
  static void Set(std::unique_ptr<GameAnalytics> implementation);
};

}  // namespace engine::platform
