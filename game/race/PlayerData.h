#pragma once
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "game/race/Skin.h"
#include "game/race/UsernameAndScore.h"

// The player's saved progress ("glyphdash-playerdata"). The level is not kept
// up to date here: it follows from xp by the level table.
struct PlayerData {
  std::string username;
  int level = 0;
  float wpmHighest = 0;
  float wpm = 0;
  float cpm = 0;
  std::vector<float> arrayOfWpm;
  std::vector<float> listOfCPM;
  int coins = 0;
  Skin skin;
  int xp = 0;
  float bossHealth = 0;
  UsernameAndScore usernameAndScore;
};
GD_RECORD(PlayerData, username, level, wpmHighest, wpm, cpm, arrayOfWpm, listOfCPM, coins, skin, xp, bossHealth,
          usernameAndScore)
