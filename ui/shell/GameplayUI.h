#pragma once
#include "engine/core/MonoBehaviour.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Orvane::Common::UI {

// The in-race screen: a progress bar and the coin balance.
class GameplayUI : public engine::MonoBehaviour {
 public:
  engine::Image* levelProgressbar = nullptr;
  engine::Text* coinsText = nullptr;

  void OnEnable() override;
  void OnDisable() override;
  // Fills the bar to value (0 to 1).
  void OnProgress(float value);
  // Shows or hides the bar's parent object.
  void HideProgressBar(bool status);
};

}  // namespace Orvane::Common::UI
