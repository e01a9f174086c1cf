#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/MonoBehaviour.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace Orvane::Common::UI {

class CompetitionManager;
class GroupRecord;
class RemainingTimerText;
class RewardPopup;

// The group standings panel, with the player's group id shared by the whole
// game (`myGroupID`, empty when none). Its life is the individual panel's;
// every answer with a competition rewrites `myGroupID`.
class GroupStanding : public engine::MonoBehaviour {
 public:
  static constexpr const char* PATH = "/v2/weekly-competition-group-results";
  static std::string myGroupID;

  CompetitionManager* manager = nullptr;
  std::function<GroupRecord*()> makeRow;
  std::vector<engine::GameObject*> groupsList;
  RemainingTimerText* remainingTimeText = nullptr;
  RewardPopup* topRankedPopup = nullptr;
  RewardPopup* rankedPopup = nullptr;
  engine::GameObject* noGroupUI = nullptr;
  engine::Text* joinGroupButtonText = nullptr;
  engine::Text* previousPositionText = nullptr;
  bool isCompetition = true;
  engine::json::Json lastResult = engine::json::Json::object();

  void CheckCompetition(engine::MonoBehaviour* caller);
  void AddToList(engine::GameObject* object);
  void Process(const std::string& text, bool offerRewards = true);

  void OnEnable() override;

 private:
  engine::Routine FetchData();
  void ClearRows();
  void AppendOwnRow(const engine::json::Json& result, int position);
  void OfferReward(const engine::json::Json& result);
};

}  // namespace Orvane::Common::UI
