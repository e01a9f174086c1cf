#pragma once
#include <string>

#include "engine/core/Json.h"

namespace Orvane::Common::UI {

// The answer of storing the favourite game: {error, message, data: {game}}.
struct FavouriteGameReturnData {
  struct FavouriteGame {
    std::string game;
  };
  bool error = false;
  std::string message;
  FavouriteGame data;
};
GD_RECORD(FavouriteGameReturnData::FavouriteGame, game)
GD_RECORD(FavouriteGameReturnData, error, message, data)

}  // namespace Orvane::Common::UI
