#pragma once
#include <string>

namespace Orvane::Common::UI {

// A button whose screen is not in the game yet says so kindly instead of
// doing nothing. `what` names the screen in the child's words ("The shop").
// Returns false when there is no popup to show it in (a test without the
// app's screens), so the caller can log instead.
bool ShowComingSoon(const std::string& what);

// The popup's message for `what`.
std::string ComingSoonMessage(const std::string& what);

}  // namespace Orvane::Common::UI
