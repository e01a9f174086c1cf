#pragma once
#include "engine/core/Json.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Orvane::Common::UI {

// One entry of the reward-choice page: a name and a picture, on a toggle of
// the page's group with the children "icon" and "Label".
class RewardItem : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Text> rewardNameText;
  engine::Ref<engine::Image> iconImage;

  // Fills the entry from one reward {"rewardName", "imageUrl"}; the picture
  // is loaded through the app's bearer WebRequest and shows when it comes.
  // A picture that cannot be loaded leaves the icon as it was.
  void SetData(const engine::json::Json& jo);

  // The downloaded picture goes with the entry.
  void OnDestroy() override;
};

}  // namespace Orvane::Common::UI
