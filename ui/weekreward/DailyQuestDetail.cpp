/*
 * Fills the detail card from its quest list and handles its two buttons. SetDetail stores the link
 * that OnHubClick later opens, and OnGotItClick hides the card and resets `shownDay_` to -1.
 */
#include "ui/weekreward/DailyQuestDetail.h"

#include "engine/core/GameObject.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/account/GrownUpCheck.h"

namespace Orvane::Common::UI {

void DailyQuestDetail::SetDetail(int n, bool isComplete, const std::string& link) {
  if (n < 0 || static_cast<size_t>(n) >= quests.size()) return;
  const Quest& q = quests[static_cast<size_t>(n)];
  if (titleText) titleText->text = "<size=50>Task - Day " + std::to_string(n + 1) + ":</size>\n" + q.name;
  if (detailText) detailText->text = q.description;
  if (imageIcon) imageIcon->sprite = q.sprite;
  if (completeObject) completeObject->SetActive(isComplete);
  gameObject()->SetActive(true);
  if (gameNameText) gameNameText->text = q.gameName;
  url = link;
  shownDay_ = n;
}

void DailyQuestDetail::OnHubClick() {
  // The check below gets its own copy of the link, so a later SetDetail can't change which address
  // was asked about.
  if (url.empty()) return;
  // An address outside the game: a grown-up says yes first.
  GrownUpCheck::Ask([link = url] { engine::platform::UrlOpener::OpenURL(link); });
}

void DailyQuestDetail::OnGotItClick() {
  gameObject()->SetActive(false);
  shownDay_ = -1;
}

}  // namespace Orvane::Common::UI
