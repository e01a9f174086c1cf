/*
 * Shows a confirmation that names a group and runs the stored action on its button. Closing just
 * hides the object; the action stays stored until the next SetData.
 */
#include "ui/competition/GroupPopup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace Orvane::Common::UI {

void GroupPopup::SetData(const std::string& groupName, std::function<void()> action) {
  callback = std::move(action);
  if (groupNameText) groupNameText->text = groupName;
  gameObject()->SetActive(true);
}

void GroupPopup::OnButtonPress() {
  if (callback) callback();
}

void GroupPopup::Close() { gameObject()->SetActive(false); }

}  // namespace Orvane::Common::UI
