#pragma once
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Math.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace Orvane::Common::UI {

// One row of the individual standings: place badge, reward icon, name,
// points and reward. The player's own row is marked " (Me)".
class UserRecord : public engine::MonoBehaviour {
 public:
  // Badges for first, second and third place, then the text badge.
  std::vector<engine::GameObject*> rankIndicators;
  engine::Text* rankText = nullptr;  // the text badge's number
  engine::Image* rewardImage = nullptr;
  std::vector<std::string> rewardSprites;  // eight icons, one per place band
  engine::Text* usernameText = nullptr;
  engine::Text* pointsText = nullptr;
  engine::Text* rewardText = nullptr;
  engine::Image* barbg = nullptr;
  std::string meSprite = "";
  engine::Color meColor{1.0f, 0.86f, 0.35f, 1.0f};
  bool isMe = false;
  int rewardIndex = 0;  // which of rewardSprites shows

  // `rank` zero-based (0 = first); `myPos` the player's one-based place or -1.
  void SetData(int rank, const engine::json::Json& json, int myPos);

  // The icon band of a zero-based place: 1st-3rd, 4th-5th, 6th-20th,
  // 21st-100th, 101st-1000th, beyond.
  static int RewardIndexFor(int rank);
  // Shared with the group rows: badge `rank`, or the text badge with rank + 1.
  static void ShowRank(const std::vector<engine::GameObject*>& badges, engine::Text* text, int rank);
  static void MarkMe(engine::Text* text, int myPos);
};

}  // namespace Orvane::Common::UI
