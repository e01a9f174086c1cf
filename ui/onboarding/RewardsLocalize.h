#pragma once
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace Orvane::Common::UI {

class ScrollRectReset;

// The reward-choice page of the first-time flow: one entry per onboarding
// reward in a toggle group; choosing one brings up the OK button and copies
// the entry's picture and name to the later pages. The choice is only shown,
// never sent.
class RewardsLocalize : public engine::MonoBehaviour {
 public:
  // The toggle-group container of the entries.
  engine::GameObject* rewards = nullptr;
  // Carries a scale tween (TweenPlayer): forwards to appear, backwards to go.
  engine::GameObject* OkButton = nullptr;
  std::string selectedRewardSprite;
  std::string selectRewardName;
  std::vector<engine::Ref<engine::Image>> selectRewardImages;
  std::vector<engine::Ref<engine::Text>> selectRewardNameText;
  // One entry: a RewardItem on a toggle with children "icon" and "Label".
  engine::Prefab rewardPrefab;
  std::vector<engine::Ref<engine::GameObject>> rewardsList;
  ScrollRectReset* rectReset = nullptr;

  // Replaces the entries by one per element of `jo`, in its order.
  void SetRewards(const engine::json::Json& jo);
  // Bound to every entry's toggle (the value is not used).
  void OnValueChange(bool value);
  void ResetScroll();

  // Shown: no choice yet, the list at its start.
  void OnEnable() override;

 private:
  engine::Routine ResetScrollSoon();
};

}  // namespace Orvane::Common::UI
