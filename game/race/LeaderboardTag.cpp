#include "game/race/LeaderboardTag.h"

#include <cstdio>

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
}
