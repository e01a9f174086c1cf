#pragma once
#include <string>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
class Text;
class Toggle;
}  // namespace engine

namespace Orvane::Common::UI {

// One tile of the favourite-game picker. Whenever it is shown it turns its
// toggle on when it is the favourite chosen.
class FavouriteGame : public engine::MonoBehaviour {
 public:
  // The favourite chosen in this run (or shown from the profile).
  static std::string favouiteGameName;

  std::string gameName;
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Image> image;
  engine::Ref<engine::Toggle> toggle;

  void OnEnable() override;
};

}  // namespace Orvane::Common::UI
