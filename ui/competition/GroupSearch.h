#pragma once
#include <functional>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/MonoBehaviour.h"

namespace engine {
class GameObject;
class InputField;
class Transform;
}  // namespace engine

namespace Orvane::Common::UI {

class CompetitionManager;
class GroupInfoBar;

// The list of groups: up to four suggestions (groups with room, not the
// player's own), and a name search above them (trimmed, any case, part of
// the name; at most 20 results). Shown afresh (suggestions rebuilt) each
// time it is enabled.
class GroupSearch : public engine::MonoBehaviour {
 public:
  static constexpr size_t kSuggestions = 4;
  static constexpr size_t kMaxResults = 20;

  CompetitionManager* manager = nullptr;
  // The bar template: a new bar under the given parent.
  std::function<GroupInfoBar*(engine::Transform*)> groupInfoBar;
  engine::GameObject* suggestedGroupPanel = nullptr;
  engine::Transform* resultsParent = nullptr;
  engine::InputField* searchInput = nullptr;
  engine::GameObject* viewGroupButton = nullptr;
  engine::json::Json groupsJson = engine::json::Json::array();
  std::vector<GroupInfoBar*> groupsList;
  std::vector<GroupInfoBar*> suggestedGroupsList;

  void OnSearch();
  void OnSelect(GroupInfoBar* bar);
  void OnViewGroup();
  GroupInfoBar* AddGroupBar(const engine::json::Json& jo, engine::Transform* parent);
  void ShowViewButton(bool shown);

  void OnEnable() override;

 private:
  void ClearResults();
  void BuildSuggestions();
};

}  // namespace Orvane::Common::UI
