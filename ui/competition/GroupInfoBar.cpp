/*
 * Fills one bar of the group search and holds its selected flag. GroupSearch clears that flag on
 * the other bars when this one is clicked, and the flag then decides the background, the view
 * button and whether the group's detail may open.
 */
#include "ui/competition/GroupInfoBar.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/competition/CompetitionManager.h"
#include "ui/competition/GroupDetail.h"
#include "ui/competition/GroupSearch.h"
#include "ui/competition/GroupStanding.h"
#include "ui/competition/Helper.h"

namespace Orvane::Common::UI {

void GroupInfoBar::SetData(const engine::json::Json& group) {
  if (nameText) nameText->text = Helper::TextOf(group, "group_name");
  const std::string limit = std::to_string(CompetitionManager::MAX_USERS_IN_GROUP);
  if (detailText) detailText->text = std::to_string(Helper::ArrayOf(group, "users").size()) + "/" + limit;
  gid = Helper::TextOf(group, "group_uuid");
  // A script or a test finds the row by its group's name.
  if (Helper::Has(group, "group_name")) gameObject()->name = Helper::TextOf(group, "group_name");
}

void GroupInfoBar::FixedUpdate() {
  if (!bgImage) return;
  // Without the empty test, a bar with no id would match a player who has no group, since both ids
  // are then empty.
  const bool mine = !gid.empty() && gid == GroupStanding::myGroupID;
  bgImage->sprite = isSelected ? selectedSprite : mine ? meSprite : defaultSprite;
  bgImage->color = isSelected ? selectedColor : mine ? meColor : defaultColor;
}

void GroupInfoBar::OnSelect() {
  // The search leaves this bar's flag alone, so the flip below still sees the old state: a second
  // click on a selected bar deselects it and hides the view button.
  if (groupSearch) groupSearch->OnSelect(this);
  isSelected = !isSelected;
  if (groupSearch) groupSearch->ShowViewButton(isSelected);
  FixedUpdate();
}

void GroupInfoBar::Deselect() {
  isSelected = false;
  FixedUpdate();
}

bool GroupInfoBar::OnViewGroup() {
  if (!isSelected || !groupDetail) return false;
  groupDetail->SetData(gid);
  return true;
}

}  // namespace Orvane::Common::UI
