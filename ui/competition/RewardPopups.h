#pragma once
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/MonoBehaviour.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace Orvane::Common::UI {

// The four reward popups share this claim: "Redeem" posts the claim, stores
// the balance the answer carries at once (so a profile arriving meanwhile,
// or a popup gone before the count-up ends, can neither count it twice nor
// lose it), then counts the Tokari up on screen and closes. They differ in
// what they show, the path and answer key, and what follows the claim.
class RewardPopup : public engine::MonoBehaviour {
 public:
  enum class Kind { Top, Ranked, GroupTop, GroupRanked };
  static constexpr const char* INDIVIDUAL_PATH = "/claim-weekly-competition-reward-tokari-for-user";
  static constexpr const char* GROUP_PATH = "/claim-weekly-competition-group-reward";
  static constexpr float kCountUpSeconds = 1.2f;

  std::vector<engine::GameObject*> rankedPosition;  // first, second, third place
  engine::Text* positionText = nullptr;
  engine::Text* scoreText = nullptr;
  engine::Text* usernameText = nullptr;
  engine::Text* rewardText = nullptr;
  engine::Image* rewardImage = nullptr;
  std::vector<std::string> rewardSprites;  // the GIFs of the ranked popups
  engine::Text* countUpText = nullptr;     // the Tokari counting up
  int position = 0;                        // or rank: the place shown
  int gifIndex = -1;
  // What the last claim came to, for the inspector ("" while none).
  std::string lastClaim;

  Kind kind() const { return kind_; }
  bool isGroup() const { return kind_ == Kind::GroupTop || kind_ == Kind::GroupRanked; }
  // Shows the popup for the standings result; false (nothing shown) when the
  // score is 0 or less or the place is below 1.
  bool SetData(const engine::json::Json& jo);
  void RedeemNow();

 protected:
  explicit RewardPopup(Kind kind) : kind_(kind) {}

 private:
  engine::Routine Redeem();
  engine::Routine CountUp(int from, int to);
  void Claimed(int amount);
  void AfterCountUp();

  Kind kind_;
};

class TopRankedPopup : public RewardPopup {
 public:
  TopRankedPopup() : RewardPopup(Kind::Top) {}
};
class RankedPopup : public RewardPopup {
 public:
  RankedPopup() : RewardPopup(Kind::Ranked) {}
};
class GroupTopRankedPopup : public RewardPopup {
 public:
  GroupTopRankedPopup() : RewardPopup(Kind::GroupTop) {}
};
class GroupRankedPopup : public RewardPopup {
 public:
  GroupRankedPopup() : RewardPopup(Kind::GroupRanked) {}
};

}  // namespace Orvane::Common::UI
