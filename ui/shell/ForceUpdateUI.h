#pragma once
#include <string>

#include "engine/core/MonoBehaviour.h"

namespace Orvane::Common::UI {

// The screen shown when this app is older than the lowest version the
// configuration allows: its one button opens the store page. It cannot be
// dismissed.
class ForceUpdateUI : public engine::MonoBehaviour {
 public:
  std::string appUrl;

  // Sets the store address and brings the screen up.
  void Show(const std::string& storeUrl);
  // Whether the screen is up (its object is active).
  bool shown() const;

  void OnUpdateApp();
};

}  // namespace Orvane::Common::UI
