#pragma once
#include "engine/core/MonoBehaviour.h"

namespace Orvane::Common::UI {

// Marks the text that shows the coin balance on the menu.
class cointext : public engine::MonoBehaviour {};
// Marks the shop's coin balance.
class cointextshop : public engine::MonoBehaviour {};
// Marks a wallet display (coins and Tokari).
class WalletUI : public engine::MonoBehaviour {};

// Puts the app controller's coin picture on its image when it starts, so
// every coin on screen is the same coin.
class CoinSprite : public engine::MonoBehaviour {
 public:
  void Start() override;
};

}  // namespace Orvane::Common::UI
