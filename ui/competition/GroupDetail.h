#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Math.h"
#include "engine/core/MonoBehaviour.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace Orvane::Common::UI {

class CompetitionManager;
class GroupPopup;
class InfoBar;

// One group with its members (best first, 20 rows with the empty ones),
// its points and place, and Join or Leave. Loaded each time it is shown;
// every request ends its loading text or waiting screen, and a failure says
// "Failed" with the reason.
class GroupDetail : public engine::MonoBehaviour {
 public:
  static constexpr const char* DETAILS_PATH = "/weekly-competition-group-details";
  static constexpr const char* JOIN_PATH = "/join-weekly-competition-group";
  static constexpr const char* EXIT_PATH = "/exit-weekly-competition-group";

  CompetitionManager* manager = nullptr;
  std::string groupID;
  engine::Text* groupName = nullptr;
  engine::Text* pointsText = nullptr;
  engine::Text* positionText = nullptr;
  engine::Text* joinButtonText = nullptr;
  engine::GameObject* loadingGroupDetailText = nullptr;
  std::function<InfoBar*()> userInfoBar;
  std::function<engine::GameObject*()> emptyBar;
  std::vector<engine::GameObject*> usersInfoList;
  engine::GameObject* joinButton = nullptr;
  engine::GameObject* groupSettingButton = nullptr;
  GroupPopup* joinGroupPopup = nullptr;
  GroupPopup* leaveGroupPopup = nullptr;
  std::string meSprite;
  engine::Color meColor{1.0f, 0.86f, 0.35f, 1.0f};
  int noOfUsers = 0;
  // For the inspector: "loading", "shown", "empty" or "failed".
  std::string state = "empty";
  engine::json::Json members = engine::json::Json::array();

  void SetData(const std::string& id);
  void OnJoinGroupButton();
  void OnViewGroupSettings();
  void Back();
  // Reads one details answer (public for the tests of its rules).
  void ShowDetails(const std::string& text);
  // Reads a join or exit answer: exactly "{}" (line breaks and spaces
  // aside) is success.
  static bool IsDone(const std::string& text);

  void OnEnable() override;

 private:
  void Load();
  void ClearRows();
  void Join();
  void Leave();
  void FinishChange(const std::string& text, bool joining);
};

}  // namespace Orvane::Common::UI
