#pragma once
#include "engine/core/Json.h"

namespace engine {
class Image;
}

namespace Orvane::Common::UI {

// The week-1 reward's picture: the status answer's "reward"."imageUrl",
// loaded through the app controller's cached image loader onto `image`. A
// missing or non-text address leaves the picture as it is; the same address
// is not fetched again once it shows.
class RewardPicture {
 public:
  static void Load(const engine::json::Json& status, engine::Image* image);
};

}  // namespace Orvane::Common::UI
