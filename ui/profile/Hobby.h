#pragma once
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
class Text;
class Toggle;
}  // namespace engine

namespace Orvane::Common::UI {

// One tile of the hobby picker (and of the three hobbies the profile shows):
// its name, its picture and, on the picker, its toggle.
class Hobby : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Text> hobbyNameText;
  engine::Ref<engine::Image> image;
  engine::Ref<engine::Toggle> toggle;

  std::string Name() const;
};

}  // namespace Orvane::Common::UI
