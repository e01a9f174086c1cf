#pragma once
#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace Orvane::Common::UI {

// The end of a competition game: shows the score, reports it to the economy
// service (registered players, online) and then the player's best of the
// week, and the group's score on the group popup.
class GameEndPopup : public engine::MonoBehaviour {
 public:
  static constexpr const char* PROGRESS_PATH = "/weekly-competition/add-user-progress";
  static constexpr const char* ECONOMY_BASE_URL_SETTING = "/economy/baseUrl";

  engine::Text* messageText = nullptr;
  engine::Text* pointsText = nullptr;
  engine::Text* bestPointsText = nullptr;
  engine::Text* groupPointsText = nullptr;  // absent on the individual popup
  std::vector<engine::GameObject*> noCompetitonObjects;
  // For the inspector: "sent", "answered", "refused", "not sent".
  std::string reportState;

  void OnGameEnd(int score);
  void TryAgain();
  void BackToCompetition();

 private:
  void OnReportAnswer(const std::string& text);
};

}  // namespace Orvane::Common::UI
