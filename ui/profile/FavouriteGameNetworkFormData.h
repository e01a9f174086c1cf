#pragma once
#include <string>

#include "common/api/INetworkFormData.h"

namespace Orvane::Common::UI {

// The favourite game as one form field "game".
class FavouriteGameNetworkFormData : public Orvane::Common::API::INetworkFormData {
 public:
  std::string game;

  FavouriteGameNetworkFormData() = default;
  explicit FavouriteGameNetworkFormData(std::string value) : game(std::move(value)) {}
  Orvane::Common::API::Form toForm() const override { return {{"game", game}}; }
};

}  // namespace Orvane::Common::UI
