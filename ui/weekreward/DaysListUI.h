#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Json.h"
#include "engine/core/MonoBehaviour.h"
#include "ui/weekreward/Task.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace Orvane::Common::UI {

class RemainingTimerText;

// The week-1 screen: seven day tiles, the reward's badge (locked, ready,
// redeemed) with its countdown, and the redeem button.
class DaysListUI : public engine::MonoBehaviour {
 public:
  static constexpr const char* REDEEM_PATH = "/redeem-onboarding-reward";
  static constexpr const char* SHOW_FLAG_PATH = "/update-show-onboarding-reward-flag";

  engine::GameObject* taskGrid = nullptr;
  std::array<Task*, WeekRewardRules::TASKS> tasks{};
  RemainingTimerText* remainingTimerText = nullptr;
  engine::Text* remainingTimeText2 = nullptr;
  engine::Image* rewardIcon = nullptr;
  engine::Image* rewardIcon2 = nullptr;
  engine::GameObject* rewardLock = nullptr;
  engine::GameObject* rewardReady = nullptr;
  engine::GameObject* rewardComplete = nullptr;
  engine::GameObject* redeemRewardUI = nullptr;
  engine::GameObject* redeemButton = nullptr;
  engine::Text* titleText = nullptr;
  std::string rewardName;
  bool isAllCompleted = false;

  // Shows the tasks of a status answer; true when all seven are done.
  bool UpdateRewardStatus(const engine::json::Json& jo, int64_t creation, int64_t now);
  void SetRewardStatus(const std::string& status, int64_t moment);
  void OnRewardRedeemPress();
  void Update() override;
  bool redeemed() const { return redeemed_; }

 private:
  engine::Routine Redeem();
  bool redeemed_ = false;
  bool redeeming_ = false;
};

}  // namespace Orvane::Common::UI
