#pragma once
#include "engine/core/MonoBehaviour.h"

namespace Orvane::Common::UI {

// The advert component of the app controller: on OnShowEd it shows the
// platform's rewarded advert and, when that ends (watched or not), raises
// OnCloseEd with whether it was watched. It ticks the advert every frame.
class AdvertRelay : public engine::MonoBehaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  int shown() const { return shown_; }

 private:
  int shown_ = 0;
};

}  // namespace Orvane::Common::UI
