#pragma once
#include <cstdint>
#include <string>

#include "engine/core/MonoBehaviour.h"
#include "ui/weekreward/WeekRewardRules.h"

namespace engine {
class GameObject;
}

namespace Orvane::Common::UI {

class DailyQuestDetail;

// One day's tile of the week-1 screen: locked before its day, then ready,
// complete or incomplete (exactly one of the four shown).
class Task : public engine::MonoBehaviour {
 public:
  std::string link;
  engine::GameObject* locked = nullptr;
  engine::GameObject* ready = nullptr;
  engine::GameObject* complete = nullptr;
  engine::GameObject* incomplete = nullptr;
  int day = 0;
  DailyQuestDetail* dailyQuestDetail = nullptr;

  // True when the task is done and counts (done on its day).
  bool SetRewardStatus(const std::string& status, int64_t creation, int64_t now);
  void OnPress();
  WeekRewardRules::TaskState state() const { return state_; }

 private:
  WeekRewardRules::TaskState state_ = WeekRewardRules::TaskState::Locked;
};

}  // namespace Orvane::Common::UI
