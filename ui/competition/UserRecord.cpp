/*
 * Fills one standings row from its JSON entry and highlights it when it belongs to the player.
 * SetData sets the badge, icon and texts first and applies the player's marks last, because those
 * overwrite the rank text and extend the name.
 */
#include "ui/competition/UserRecord.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/competition/Helper.h"
#include "ui/profile/ProfileAPI.h"

namespace Orvane::Common::UI {

// Ranks are zero-based, so the limits sit one below the places: rank 4 is fifth place and takes
// icon 3, rank 5 is sixth and takes icon 4. A negative rank takes the first icon.
int UserRecord::RewardIndexFor(int rank) {
  if (rank < 3) return rank < 0 ? 0 : rank;
  if (rank <= 4) return 3;
  if (rank <= 19) return 4;
  if (rank <= 99) return 5;
  if (rank <= 999) return 6;
  return 7;
}

void UserRecord::ShowRank(const std::vector<engine::GameObject*>& badges, engine::Text* text, int rank) {
  // All badges are hidden first, so a reused row cannot keep the badge of its former place.
  for (auto* b : badges) {
    if (b) b->SetActive(false);
  }
  if (rank >= 0 && rank < 3 && static_cast<size_t>(rank) < badges.size()) {
    if (badges[static_cast<size_t>(rank)]) badges[static_cast<size_t>(rank)]->SetActive(true);
    return;
  }
  if (text) text->text = std::to_string(rank + 1);
  if (badges.size() > 3 && badges[3]) badges[3]->SetActive(true);
}

void UserRecord::MarkMe(engine::Text* text, int myPos) {
  // A place of 0 or less means the player has none, and shows a dash.
  if (text) text->text = myPos <= 0 ? "-" : std::to_string(myPos);
}

void UserRecord::SetData(int rank, const engine::json::Json& json, int myPos) {
  ShowRank(rankIndicators, rankText, rank);
  rewardIndex = RewardIndexFor(rank);
  if (rewardImage && static_cast<size_t>(rewardIndex) < rewardSprites.size()) {
    rewardImage->sprite = rewardSprites[static_cast<size_t>(rewardIndex)];
  }
  if (usernameText && Helper::Has(json, "username")) usernameText->text = Helper::TextOf(json, "username");
  if (pointsText && Helper::Has(json, "score")) pointsText->text = Helper::TextOf(json, "score");
  if (rewardText && Helper::Has(json, "reward")) rewardText->text = Helper::TextOf(json, "reward") + " TOKARI";
  const std::string userId = Helper::TextOf(json, "userId");
  const std::string& mine = ProfileAPI::profile.userId;
  // Both ids must be known: an empty id matches nobody.
  if (!userId.empty() && !mine.empty() && userId == mine) {
    isMe = true;
    if (barbg) {
      barbg->sprite = meSprite;
      barbg->color = meColor;
    }
    MarkMe(rankText, myPos);
    if (usernameText) usernameText->text += " (Me)";
  }
  gameObject()->SetActive(true);
}

}  // namespace Orvane::Common::UI
