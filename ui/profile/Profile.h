#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Json.h"

namespace Orvane::Common::UI {

// The player's profile as the main backend keeps it. Read from the answer by
// member name, so every field name is also its JSON key. ProfileAPI keeps the
// last one; the app controller's OnProfileLoaded carries it to every screen.
struct Profile {
  std::string userId;
  std::string name;
  std::string username;
  std::string parentEmail;
  std::int32_t age = 0;
  std::vector<std::string> hobbies;
  std::string game;
  std::int32_t orvanes = 0;  // the Tokari balance
  std::string brainPoints;   // XP, shown as it comes
  std::string country;
  std::string referralCode;
};
// Inside the namespace, where the JSON library's lookup finds it.
GD_RECORD(Profile, userId, name, username, parentEmail, age, hobbies, game, orvanes, brainPoints, country, referralCode)

}  // namespace Orvane::Common::UI
