/*
 * Adds a tag for each joining racer and, two seconds after the last one is in, hides the popup and
 * starts the game.
 */
#include "game/race/LoadPlayers.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/race/GameManager.h"

void LoadPlayers::InstantiateTag(const std::string& username) {
  ++playersIn;
  engine::GameObject* tag = world().Instantiate(PlayerTag, transform());
  if (auto* t = tag->GetComponentInChildren<engine::Text>(true)) t->text = username.empty() ? "You" : username;
  // playersIn starts at 1, so the third tag makes 4; the equality keeps a further tag from
  // starting the game twice.
  if (playersIn == playersNeeded) StartCoroutine(StartWhenAllIn());
}

engine::Routine LoadPlayers::StartWhenAllIn() {
  co_await engine::WaitForSeconds(2.0);
  GameManager* gm = gameManager;
  if (engine::Transform* popup = transform()->parent()) popup->gameObject()->SetActive(false);
  if (gm) gm->StartGame();
}
