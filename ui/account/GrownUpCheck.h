#pragma once
#include <functional>

namespace Orvane::Common::UI {

// The grown-up check (a sum a parent answers) in front of what a child
// should not do alone: registering, deleting the account, the share sheet
// and the help e-mail. `then` runs only when the sum was answered right.
class GrownUpCheck {
 public:
  static void Ask(std::function<void()> then);
};

}  // namespace Orvane::Common::UI
