#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/MonoBehaviour.h"

namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace Orvane::Common::UI {

class CompetitionManager;
class RemainingTimerText;
class RewardPopup;
class UserRecord;

// The individual standings panel. Life: enabled (screen shown) → one fetch
// → its answer rebuilds the rows, the place line, the countdown and, when a
// reward waits, hands the results to a reward popup; otherwise it starts the
// group fetch. A fetch started by CheckCompetition runs on its caller, so it
// finishes while the panel is hidden. Rows are marked again when the profile
// arrives after them.
class IndividualStanding : public engine::MonoBehaviour {
 public:
  static constexpr const char* PATH = "/v2/weekly-competition-individual-results";

  CompetitionManager* manager = nullptr;
  std::function<UserRecord*()> makeRow;  // the row template
  std::vector<engine::GameObject*> users;
  RemainingTimerText* remainingTimeText = nullptr;
  RewardPopup* topRankedPopup = nullptr;
  RewardPopup* rankedPopup = nullptr;
  engine::GameObject* noCompetitionUI = nullptr;
  engine::GameObject* PlayButton = nullptr;
  engine::Text* previousPositionText = nullptr;
  bool isCompetition = true;
  // For the inspector: the last results read.
  engine::json::Json lastResult = engine::json::Json::object();

  void CheckCompetition(engine::MonoBehaviour* caller);
  void AddToList(engine::GameObject* object);
  // Reads one answer's text (public for the tests of its rules).
  void Process(const std::string& text, bool offerRewards = true);

  // Reads the last answer again (no popups): the profile has come since.
  void MarkOwnRowAgain();

  void OnEnable() override;

 private:
  engine::Routine FetchData();
  void ClearRows();
  void AppendOwnRow(const engine::json::Json& result, int position);
  bool OfferReward(const engine::json::Json& result);

  std::string lastText_;
};

}  // namespace Orvane::Common::UI
