#pragma once
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Math.h"
#include "engine/core/MonoBehaviour.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace Orvane::Common::UI {

class GroupDetail;

// One row of the group standings; a click opens the group's detail. Its
// background follows the player's group at every physics step, so a join or
// a leave recolours rows already shown.
class GroupRecord : public engine::MonoBehaviour {
 public:
  std::vector<engine::GameObject*> rankIndicators;
  engine::Text* rankText = nullptr;
  engine::Image* rewardImage = nullptr;
  std::vector<std::string> rewardSprites;
  engine::Text* usernameText = nullptr;
  engine::Text* pointsText = nullptr;
  engine::Text* rewardText = nullptr;
  engine::Image* barbg = nullptr;
  std::string meSprite = "";
  std::string defaultSprite = "";
  engine::Color meColor{1.0f, 0.86f, 0.35f, 1.0f};
  engine::Color defaultColor{1, 1, 1, 1};
  GroupDetail* groupDetail = nullptr;
  std::string guid;
  bool isMe = false;
  int rewardIndex = 0;

  void SetData(int rank, const engine::json::Json& json, int myPos);
  void OnViewDetail();
  void FixedUpdate() override;

  // Group places 1st-3rd, 4th-10th, 11th-30th, 31st-50th, 51st-75th, beyond.
  static int RewardIndexFor(int rank);
};

}  // namespace Orvane::Common::UI
