#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

// The race scene's editor data, packed as assets/data/race.json: practice
// sentences, racer names, body materials, accessories, spawn points and the
// camera. Missing members keep the defaults below; a missing or unreadable
// file is logged and gives empty lists, which the race copes with.
struct RaceData {
  struct SkinColor {
    std::string name;
    engine::Color color;
  };

  std::vector<std::string> warmUpSentences;
  std::vector<std::string> racerNames;
  // Body materials of the bears; the first and the last are never given to
  // an AI racer (the player's own and a spare).
  std::vector<SkinColor> skins;
  SkinColor goldSkin{"Gold Skin", {1.0f, 0.84f, 0.0f, 1.0f}};
  std::vector<std::string> hats;
  std::vector<std::string> glasses;
  std::vector<engine::Vector3> spawnPoints;
  engine::Vector3 playerStart{0, 0, 0};
  float amountToMove = 0.5f;
  float cameraOffset = 3.0f;
  float cameraSpeed = 2.0f;
  engine::Vector3 cameraPosition{0, 2.5f, -3.0f};
  std::vector<std::string> countdownImages;
  std::vector<std::string> countdownSounds;
  float countdownNumberSeconds = 1.0f;
  std::vector<std::string> trophies;
  std::string poopSound;

  // The practice sentence used when the warm-up list is empty.
  static constexpr const char* kFallbackSentence = "the quick brown fox jumps over the lazy dog";
  static constexpr const char* FILE_NAME = "race.json";

  // Reads the packed file (PackedAssets); defaults where it is missing.
  static RaceData Load();
  // Parses the text of a race.json; false (data unchanged) when it is not a
  // JSON object.
  static bool Parse(const std::string& text, RaceData& out);
};
