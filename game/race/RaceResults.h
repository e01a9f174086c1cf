#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/World.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine
class GameManager;

// The race results panel: one line per finisher, in finishing order.
class RaceResults : public engine::MonoBehaviour {
 public:
  GameManager* gameManager = nullptr;
  // A result line, with children "Player Name" (text), "Points" (text) and
  // "Image" (image).
  engine::Prefab playerTag;
  engine::Transform* tagParent = nullptr;  // where lines go; this object when unset
  std::shared_ptr<engine::AudioClip> poopSound;
  engine::AudioSource* audioSource = nullptr;
  std::vector<std::string> trophies;  // sprites, one per place
  int position = 0;  // lines added in this race

  // Adds the next line and returns the points of its place.
  int InstantiateTag(const std::string& username, bool isUser);
};
