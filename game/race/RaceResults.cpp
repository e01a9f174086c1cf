/*
 * Adds one finisher's line to the results panel and returns the points for that place. The place
 * is not passed in but counted from position, so calls must follow the finishing order, with
 * position at 0 before the first.
 */
#include "game/race/RaceResults.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/race/PlayerManager.h"
#include "game/race/TournamentManager.h"

namespace {

// Gives null when the child or its component is missing, so callers test the result and a prefab
// lacking a part still yields a line.
template <class T>
T* ChildComponent(engine::GameObject* root, std::string_view name) {
  engine::Transform* t = root->transform()->Find(name);
  return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

}  // namespace

int RaceResults::InstantiateTag(const std::string& username, bool isUser) {
  // The first call has k = 0 and place 1; position already points at the next finisher.
  int k = position;
  ++position;
  int place = k + 1;
  const ScoresPerPlace scores =
      TournamentManager::Instance ? TournamentManager::Instance->scoresPerPlace : ScoresPerPlace{};
  int points = scores.ForPlace(place);
  engine::Debug::Log(username + " has won with " + std::to_string(place));

  engine::GameObject* tag = world().Instantiate(playerTag, tagParent ? tagParent : transform());
  std::string shown = username;
  if (isUser) {
    PlayerManager* pm = PlayerManager::Instance;
    std::string saved = pm ? pm->playerData.username : "";
    shown = engine::text::Length(saved) >= 2 ? saved : "You";
  }
  if (auto* t = ChildComponent<engine::Text>(tag, "Player Name")) t->text = shown;
  if (auto* t = ChildComponent<engine::Text>(tag, "Points")) t->text = "+" + std::to_string(points);
  if (auto* image = ChildComponent<engine::Image>(tag, "Image")) {
    // Without a trophy for this place the line keeps its empty picture.
    if (place - 1 < static_cast<int>(trophies.size())) image->sprite = trophies[static_cast<size_t>(place - 1)];
    // From fourth place on, the picture is resized to 90 by 90 and the sound plays.
    if (place > 3) {
      engine::RectTransform::Ensure(image->gameObject())->SetSizeDelta({90, 90});
      if (audioSource && poopSound) audioSource->PlayOneShot(poopSound);
    }
  }
  return points;
}
