/*
 * Turns a tile's toggle on when its game name equals the shared favourite, ignoring case. It never
 * turns a toggle off.
 */
#include "ui/profile/FavouriteGame.h"

#include <cctype>

#include "engine/core/StaticReset.h"
#include "engine/ui/Toggle.h"

namespace Orvane::Common::UI {

std::string FavouriteGame::favouiteGameName;

namespace {
engine::StaticReset reset([] { FavouriteGame::favouiteGameName.clear(); });

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // tolower needs a value in unsigned char range; a plain char above 127 could be negative and
    // give undefined behaviour.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}
}  // namespace

void FavouriteGame::OnEnable() {
  if (auto* t = toggle.get(); t && !favouiteGameName.empty() && SameIgnoringCase(gameName, favouiteGameName)) {
    t->SetIsOn(true);
  }
}

}  // namespace Orvane::Common::UI
