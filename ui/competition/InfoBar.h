#pragma once
#include "engine/core/MonoBehaviour.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Orvane::Common::UI {

// One member row of a group's detail: the name and the score.
class InfoBar : public engine::MonoBehaviour {
 public:
  engine::Text* nameText = nullptr;
  engine::Text* detailText = nullptr;
  engine::Image* background = nullptr;
};

}  // namespace Orvane::Common::UI
