#include "game/race/LeaderboardTag.h"

#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

void LeaderboardTag::SetTextboxes() {
  if (placeText) placeText->text = "#" + std::to_string(place);
  if (usernameText) usernameText->text = username;
  if (scoreText) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%03d", score);
    scoreText->text = buffer;
  }
}

void LeaderboardTag::HighlightUser() {
  const engine::Color green{0, 1, 0.172549f, 1};
  for (engine::Text* t : {placeText, usernameText, scoreText}) {
    if (t) t->color = green;
  }
  // A band behind the row, so the child finds it at a glance in a long list.
  auto* band = gameObject()->GetComponent<engine::Image>();
  if (!band) band = gameObject()->AddComponent<engine::Image>();
  band->color = {0.2f, 0.3f, 0.6f, 1};
  band->raycastTarget = false;
}
