/*
 * Keeps a racer's name on its tag and turns the tag in every LateUpdate to suit the race camera,
 * or the win camera once the game is won.
 */
#include "game/race/NameFollow.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/race/GameManager.h"
#include "game/race/Shaker.h"

void NameFollow::SetName(const std::string& name) {
  username = name;
  if (nametag) nametag->text = name;
}

void NameFollow::Start() {
  if (!gameManager) gameManager = world().FindObjectOfType<GameManager>(true);
  if (gameManager) {
    if (!gameCamera && gameManager->shaker) gameCamera = gameManager->shaker->transform();
    if (!winCamera && gameManager->animatorCamera) winCamera = gameManager->animatorCamera->transform();
  }
  if (nametag) nametag->text = username;
}

void NameFollow::LateUpdate() {
  engine::Transform* cam = gameManager && gameManager->hasWon ? winCamera : gameCamera;
  if (!cam) return;
  // Text is read from its back side, so face away from the camera's eye.
  engine::Vector3 here = transform()->position();
  // With the tag at z 0 and the camera at z -10, the point looked at is z 10, directly opposite
  // the camera.
  transform()->LookAt(here + (here - cam->position()));
}
