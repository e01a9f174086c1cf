#pragma once
#include <string>

#include "engine/core/MonoBehaviour.h"

namespace engine {
class Text;
}
class GameManager;

// A racer's name tag: shows its name and turns to face the camera in use.
class NameFollow : public engine::MonoBehaviour {
 public:
  std::string username;
  engine::Text* nametag = nullptr;
  engine::Transform* gameCamera = nullptr;  // the race camera (on the Shaker)
  engine::Transform* winCamera = nullptr;
  GameManager* gameManager = nullptr;

  void SetName(const std::string& name);
  void Start() override;
  void LateUpdate() override;
};
