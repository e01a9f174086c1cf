/*
 * Fills one standings row from a group's JSON and its zero-based rank, choosing the reward picture
 * and marking the player's own group. The stored guid then serves the recolouring and the click
 * that opens the detail.
 */
#include "ui/competition/GroupRecord.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/competition/GroupDetail.h"
#include "ui/competition/GroupStanding.h"
#include "ui/competition/Helper.h"
#include "ui/competition/UserRecord.h"

namespace Orvane::Common::UI {

// The rank counts from 0, so rank 9 is 10th place and gives index 3, while rank 10 gives 4. A
// negative rank gives 0.
int GroupRecord::RewardIndexFor(int rank) {
  if (rank < 3) return rank < 0 ? 0 : rank;
  if (rank <= 9) return 3;
  if (rank <= 29) return 4;
  if (rank <= 49) return 5;
  if (rank <= 74) return 6;
  return 7;
}

void GroupRecord::SetData(int rank, const engine::json::Json& json, int myPos) {
  UserRecord::ShowRank(rankIndicators, rankText, rank);
  rewardIndex = RewardIndexFor(rank);
  if (rewardImage && static_cast<size_t>(rewardIndex) < rewardSprites.size()) {
    rewardImage->sprite = rewardSprites[static_cast<size_t>(rewardIndex)];
  }
  // A missing or null member leaves its text as it was.
  if (usernameText && Helper::Has(json, "group_name")) usernameText->text = Helper::TextOf(json, "group_name");
  if (pointsText && Helper::Has(json, "score")) pointsText->text = Helper::TextOf(json, "score");
  if (rewardText && Helper::Has(json, "reward")) rewardText->text = Helper::TextOf(json, "reward") + " TOKARI";
  guid = Helper::TextOf(json, "group_uuid");
  // A script or a test finds the row by its group's name.
  if (Helper::Has(json, "group_name")) gameObject()->name = Helper::TextOf(json, "group_name");
  // GroupStanding::AppendOwnRow looks for isMe, so myGroupID must be current before rows are
  // filled.
  if (!guid.empty() && guid == GroupStanding::myGroupID) {
    isMe = true;
    if (barbg) barbg->sprite = meSprite;
    UserRecord::MarkMe(rankText, myPos);
  }
  gameObject()->SetActive(true);
}

void GroupRecord::FixedUpdate() {
  if (!barbg) return;
  // Compares with the shared id again instead of reading isMe, which records just the match at
  // SetData time.
  const bool mine = !guid.empty() && guid == GroupStanding::myGroupID;
  barbg->sprite = mine ? meSprite : defaultSprite;
  barbg->color = mine ? meColor : defaultColor;
}

void GroupRecord::OnViewDetail() {
  if (groupDetail && !guid.empty()) groupDetail->SetData(guid);
}

}  // namespace Orvane::Common::UI
