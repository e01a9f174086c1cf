#pragma once
#include <memory>
#include <string>

#include "engine/core/MonoBehaviour.h"

namespace engine {
class GameObject;
class Image;
class Material;
class Text;
}  // namespace engine

namespace Orvane::Common::UI {

class ShopUI;

// One skin of the shop: its price while not owned, a tick while chosen.
// Its scene object is named as the skin, which is what gets stored as the
// choice.
class SkinButton : public engine::MonoBehaviour {
 public:
  std::string skinName;
  std::string iconSprite;
  std::shared_ptr<engine::Material> material;
  int price = 0;
  bool isDefault = false;
  engine::Image* iconImage = nullptr;
  engine::Text* priceText = nullptr;
  engine::Text* nameText = nullptr;
  engine::GameObject* tick = nullptr;
  engine::GameObject* priceButton = nullptr;
  ShopUI* shop = nullptr;

  void UpdateStatus();
  virtual void OnSkinSelect();

 protected:
  // Owned or default: choosing it costs nothing and sends nothing.
  bool ChooseIfOwned();
  void Bought(int coins, bool sendEvent);
};

// A skin whose unaffordable message is its own; it asks no network question
// first and sends no purchase event.
class CustomSkinButton : public SkinButton {
 public:
  std::string unableToPurchaseMessage;
  void OnSkinSelect() override;
};

}  // namespace Orvane::Common::UI
