#pragma once
#include <string>

#include "engine/core/MonoBehaviour.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace Orvane::Common::UI {

class ShopUI;

// One accessory of a type ("Hat", "Glasses"): its price while not owned, a
// tick while it is the type's choice.
class AccessoryButton : public engine::MonoBehaviour {
 public:
  std::string type = "Glasses";
  std::string accessoryName;
  int price = 0;
  engine::Text* priceText = nullptr;
  engine::GameObject* tick = nullptr;
  engine::GameObject* priceButton = nullptr;
  bool isDefault = false;
  ShopUI* shop = nullptr;

  void UpdateStatus();
  virtual void OnAccessorySelect();

 protected:
  bool ChooseIfOwned();
  void Bought(int coins, bool sendEvent);
};

// An accessory whose unaffordable message is its own; no network question
// first, no purchase event.
class CustomAccessoryButton : public AccessoryButton {
 public:
  std::string unableToPurchaseMessage;
  void OnAccessorySelect() override;
};

}  // namespace Orvane::Common::UI
