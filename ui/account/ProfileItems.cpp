#include "ui/account/ProfileItems.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "common/persistence/PrefsManager.h"

namespace Orvane::Common::UI {

using Orvane::Common::PersistentStorage::PrefsManager;

namespace {
// The shop's item types for skins and power-ups; any other type is an
// accessory's ("Hat", "Glasses").
const char* const kSkinType = "skin";
const char* const kPowerUpType = "Powerup";
constexpr std::int64_t kMaxCount = 1000000;
}  // namespace

void ProfileItems::Apply(const engine::json::Json& profileData, const std::string& gameName, bool wearNewest) {
  if (!profileData.is_object()) return;
  auto items = profileData.find("items");
  if (items == profileData.end() || !items->is_object()) return;
  auto game = items->find(gameName);
  if (game == items->end() || !game->is_object()) return;

  std::string newestSkin;
  std::map<std::string, std::string> newestAccessory;  // by type
  auto owned = game->find("owned");
  if (owned != game->end() && owned->is_array()) {
    for (const auto& item : *owned) {
      if (!item.is_object()) continue;
      auto type = item.find("type");
      auto name = item.find("name");
      if (type == item.end() || name == item.end() || !type->is_string() || !name->is_string()) continue;
      const std::string t = type->get<std::string>();
      const std::string n = name->get<std::string>();
      if (t.empty() || n.empty() || t == kPowerUpType) continue;
      if (t == kSkinType) {
        PrefsManager::SetSkin(n);
        newestSkin = n;
      } else {
        PrefsManager::SetAccessory(n);
        newestAccessory[t] = n;
      }
    }
  }
  // Power-ups are counted: the device keeps the larger of its count and the
  // service's, so one bought here and not yet confirmed is not lost.
  auto powerUps = game->find("powerUps");
  if (powerUps != game->end() && powerUps->is_object()) {
    for (auto it = powerUps->begin(); it != powerUps->end(); ++it) {
      if (!it.value().is_number_integer() || it.key().empty()) continue;
      const auto count = std::clamp<std::int64_t>(it.value().get<std::int64_t>(), 0, kMaxCount);
      const auto held = PrefsManager::GetInt(it.key(), 0);
      if (count > held) PrefsManager::SetValue(it.key(), static_cast<std::int32_t>(count));
    }
  }
  if (!wearNewest) return;
  if (!newestSkin.empty()) PrefsManager::SetSelectedSkin(newestSkin);
  for (const auto& [type, name] : newestAccessory) PrefsManager::SetSelectedAccessory(type, name);
}

}  // namespace Orvane::Common::UI
