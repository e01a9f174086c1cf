#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Json.h"
#include "engine/core/MonoBehaviour.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace Orvane::Common::UI {

class DaysListUI;
class RemainingTimerText;

// The menu's week-1 reward button: its countdown and badge, and the way into
// the week-1 screens. The status comes from the main backend; the windows
// are worked out from the week's start in UTC seconds.
class WeekRewardButton : public engine::MonoBehaviour {
 public:
  static constexpr const char* STATUS_PATH = "/get-onboarding-reward-status";
  static constexpr const char* SHOW_FLAG_PATH = "/update-show-onboarding-reward-flag";

  engine::Text* titleText = nullptr;
  DaysListUI* daysListUI = nullptr;
  RemainingTimerText* remainingTimerText = nullptr;
  engine::GameObject* ftue = nullptr;
  engine::Image* rewardIcon = nullptr;
  engine::Image* rewardIcon2 = nullptr;
  engine::GameObject* locked = nullptr;
  engine::GameObject* ready = nullptr;
  bool rewardMissed = false;
  engine::GameObject* missedReward = nullptr;

  void CheckRewardStatus(std::function<void()> callback = nullptr);
  void OnPress();
  void SetActive() {}
  void OnLogout();
  void RemoveRewardButton();
  void SetRewardReady();
  void RewardNotReady();
  void SetRewardStatus(const std::string& status, int64_t moment);

  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool hasFocus) override;

  const std::string& status() const { return status_; }
  int64_t moment() const { return moment_; }

  // Applies one status answer as of `now` (whole UTC seconds); false when it
  // carries no "reward" and is ignored.
  bool Apply(const engine::json::Json& answer, int64_t now);

 private:
  // `ownOverlay`: this check showed the waiting overlay, so it hides it.
  engine::Routine Check(std::function<void()> callback, bool ownOverlay, bool fromPress);
  std::string status_;
  int64_t moment_ = 0;
  bool listening_ = false;
};

}  // namespace Orvane::Common::UI
