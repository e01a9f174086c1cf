#pragma once
#include <string>

#include "engine/core/Json.h"
#include "engine/core/Math.h"
#include "engine/core/MonoBehaviour.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Orvane::Common::UI {

class GroupDetail;
class GroupSearch;

// One group in the search's lists: "name" and "members/20". Selecting it
// offers the "View group" button.
class GroupInfoBar : public engine::MonoBehaviour {
 public:
  engine::Text* nameText = nullptr;
  engine::Text* detailText = nullptr;
  std::string gid;
  GroupSearch* groupSearch = nullptr;
  std::string defaultSprite;
  std::string selectedSprite;
  std::string meSprite;
  engine::Color defaultColor{1, 1, 1, 1};
  engine::Color selectedColor{0.55f, 0.8f, 1.0f, 1};
  engine::Color meColor{1.0f, 0.86f, 0.35f, 1.0f};
  engine::Image* bgImage = nullptr;
  bool isSelected = false;
  GroupDetail* groupDetail = nullptr;

  void SetData(const engine::json::Json& group);
  void OnSelect();
  void Deselect();
  // Opens the detail when selected; true when it did.
  bool OnViewGroup();
  void FixedUpdate() override;
};

}  // namespace Orvane::Common::UI
