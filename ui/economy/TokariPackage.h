#pragma once
#include <string>

#include "engine/core/MonoBehaviour.h"
#include "ui/economy/ConversionRate.h"

namespace engine {
class Text;
}

namespace Orvane::Common::UI {

class ShopUI;

// One Tokari package of the shop: conversion rate `index` of the
// configuration, bought with coins.
class TokariPackage : public engine::MonoBehaviour {
 public:
  int index = 0;
  engine::Text* tokariText = nullptr;
  engine::Text* coinsText = nullptr;
  ShopUI* shop = nullptr;
  ConversionRate rate;

  void SetData(const ConversionRate& value);
  void OnBuyTokari();
};

}  // namespace Orvane::Common::UI
