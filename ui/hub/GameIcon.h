#pragma once
#include "engine/core/MonoBehaviour.h"
#include "ui/hub/OVGame.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Orvane::Common::UI {

class LumoraUI;

// One game's tile in the hub.
class GameIcon : public engine::MonoBehaviour {
 public:
  engine::Text* nameText = nullptr;
  engine::Image* iconImage = nullptr;
  OVGame gameData;
  LumoraUI* lumora = nullptr;

  void SetData(const OVGame& data);
  void OnButtonPress();
  void OpenApp();
};

}  // namespace Orvane::Common::UI
