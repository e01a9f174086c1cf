/*
 * Turns a task's status text and the week's start into one tile state, shows its badge and lets
 * OnPress open the shared detail card by that state.
 */
#include "ui/weekreward/Task.h"

#include "engine/core/GameObject.h"
#include "ui/weekreward/DailyQuestDetail.h"

namespace Orvane::Common::UI {

using State = WeekRewardRules::TaskState;

bool Task::SetRewardStatus(const std::string& status, int64_t creation, int64_t now) {
  state_ = WeekRewardRules::StateOf(day, creation, now, status);
  auto show = [this](engine::GameObject* badge, State s) {
    if (badge) badge->SetActive(state_ == s);
  };
  show(locked, State::Locked);
  show(ready, State::Ready);
  show(complete, State::Complete);
  show(incomplete, State::Incomplete);
  return state_ == State::Complete;
}

void Task::OnPress() {
  // `state_` starts as Locked, so a press before the first status does nothing.
  if (state_ == State::Locked || !dailyQuestDetail) return;
  dailyQuestDetail->SetDetail(day, state_ == State::Complete, link);
}

}  // namespace Orvane::Common::UI
