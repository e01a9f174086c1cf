/*
 * Builds two sets of bars from the groups the manager holds when the panel is enabled:
 * suggestions, and matches for the typed name. Each set is destroyed and emptied before it is
 * rebuilt. Selecting and viewing walk both sets, so a choice in one clears a choice in the other.
 */
#include "ui/competition/GroupSearch.h"

#include <algorithm>
#include <cctype>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/InputField.h"
#include "ui/competition/CompetitionManager.h"
#include "ui/competition/GroupInfoBar.h"
#include "ui/competition/GroupStanding.h"
#include "ui/competition/Helper.h"

namespace Orvane::Common::UI {

namespace {
// Typed text and group names both pass through here, so "  Red Team " and "red team" compare
// equal. Blank text gives an empty string. The unsigned char parameter matters because tolower is
// undefined for negative char values.
std::string LowerTrimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  std::string out = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}
}  // namespace

void GroupSearch::OnEnable() {
  if (searchInput) searchInput->SetTextWithoutNotify("");
  ShowViewButton(false);
  // Must come before BuildSuggestions, which reads groupsJson.
  if (manager) groupsJson = manager->groupsJson;
  ClearResults();
  BuildSuggestions();
}

void GroupSearch::ShowViewButton(bool shown) {
  if (viewGroupButton) viewGroupButton->SetActive(shown);
}

GroupInfoBar* GroupSearch::AddGroupBar(const engine::json::Json& jo, engine::Transform* parent) {
  if (!groupInfoBar) return nullptr;
  GroupInfoBar* bar = groupInfoBar(parent);
  if (!bar) return nullptr;
  bar->groupSearch = this;
  bar->SetData(jo);
  bar->gameObject()->SetActive(true);
  return bar;
}

void GroupSearch::ClearResults() {
  for (auto* bar : groupsList) {
    if (bar) world().Destroy(bar->gameObject());
  }
  groupsList.clear();
}

void GroupSearch::BuildSuggestions() {
  for (auto* bar : suggestedGroupsList) {
    if (bar) world().Destroy(bar->gameObject());
  }
  suggestedGroupsList.clear();
  if (!suggestedGroupPanel) return;
  for (const auto& group : groupsJson) {
    // Counts the bars made, not the groups read, so skipped groups do not use up a place.
    if (suggestedGroupsList.size() >= kSuggestions) break;
    if (Helper::Has(group, "users")) {
      const std::string id = Helper::TextOf(group, "group_uuid");
      const bool full =
          Helper::ArrayOf(group, "users").size() >= static_cast<size_t>(CompetitionManager::MAX_USERS_IN_GROUP);
      const bool mine = !id.empty() && id == GroupStanding::myGroupID;
      if (full || mine) continue;
    }
    if (auto* bar = AddGroupBar(group, suggestedGroupPanel->transform())) suggestedGroupsList.push_back(bar);
  }
}

void GroupSearch::OnSearch() {
  ClearResults();
  const std::string wanted = LowerTrimmed(searchInput ? searchInput->text() : std::string());
  // An empty search text would be found in every name, so a blank search ends with no results.
  if (wanted.empty()) return;
  for (const auto& group : groupsJson) {
    if (groupsList.size() >= kMaxResults) break;
    if (LowerTrimmed(Helper::TextOf(group, "group_name")).find(wanted) == std::string::npos) continue;
    GroupInfoBar* bar = AddGroupBar(group, resultsParent);
    if (!bar) continue;
    groupsList.push_back(bar);
    // Results sit above the suggestions.
    if (suggestedGroupPanel && bar->transform()->parent() == suggestedGroupPanel->transform()->parent()) {
      // The panel's index is read anew for each bar: with the panel at 2, the first bar takes 2
      // and pushes the panel to 3, where the next bar goes, so results keep the order of
      // groupsJson.
      bar->transform()->SetSiblingIndex(suggestedGroupPanel->transform()->GetSiblingIndex());
    }
  }
}

void GroupSearch::OnSelect(GroupInfoBar* selected) {
  for (auto* list : {&suggestedGroupsList, &groupsList}) {
    for (auto* bar : *list) {
      // The clicked bar is left out because it flips its own flag after this call.
      if (bar && bar != selected) bar->Deselect();
    }
  }
}

void GroupSearch::OnViewGroup() {
  for (auto* list : {&suggestedGroupsList, &groupsList}) {
    for (auto* bar : *list) {
      // A bar that is not selected returns false, so the walk goes on until one opens its detail.
      if (bar && bar->OnViewGroup()) return;
    }
  }
}

}  // namespace Orvane::Common::UI
