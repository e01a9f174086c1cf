#pragma once
#include <string>

#include "engine/core/MonoBehaviour.h"

namespace engine {
class Text;
}

namespace Orvane::Common::UI {

class ShopUI;

// A power-up: counted, so it can be bought again and again. Its count is
// stored under its name; the label reads "Name x 2" once there are any.
class PowerUpButton : public engine::MonoBehaviour {
 public:
  std::string powerUpName;
  int price = 0;
  engine::Text* countText = nullptr;
  ShopUI* shop = nullptr;

  void OnEnable() override;
  void Buy();
  // powerUpName alone for 0, else powerUpName + " x " + count.
  static std::string CountText(const std::string& name, int count);
};

}  // namespace Orvane::Common::UI
