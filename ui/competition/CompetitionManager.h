#pragma once
#include <functional>
#include <string>

#include "engine/core/Json.h"
#include "engine/core/MonoBehaviour.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace Orvane::Common::UI {

class GroupDetail;
class GroupSearch;
class GroupStanding;
class IndividualStanding;

// The competition screen's controller. Life: on start it listens for every
// sign-in (login, registration, anonymous sign-in, token refresh) and loads
// the individual standings and the groups list on each; it lives on an
// object that is never hidden, so its requests outlive the screen.
class CompetitionManager : public engine::MonoBehaviour {
 public:
  static CompetitionManager* Instance;
  static constexpr const char* INDIVIDUAL_COMPETITION_URL = "/v2/weekly-competition-individual-results";
  static constexpr const char* GROUP_COMPETITION_URL = "/v2/weekly-competition-group-results";
  static constexpr const char* GROUPS_URL = "/get-competition-groups";
  static constexpr int MAX_USERS_IN_GROUP = 20;

  IndividualStanding* indivialStanding = nullptr;
  GroupStanding* groupStanding = nullptr;
  GroupSearch* groupSearch = nullptr;
  GroupDetail* groupDetail = nullptr;
  engine::GameObject* leaderboard = nullptr;
  engine::json::Json groupsJson = engine::json::Json::array();
  engine::GameObject* waitingScreen = nullptr;
  engine::Image* timerSprite = nullptr;
  std::string competitionTimeSprite = "timer_on";
  std::string noCompetitionSprite = "timer_off";
  engine::GameObject* timerText = nullptr;
  engine::GameObject* noCompetitionText = nullptr;
  // The two tabs' panels (their standings) and the group screens above them.
  engine::GameObject* individualTab = nullptr;
  engine::GameObject* groupTab = nullptr;
  engine::GameObject* individualTabButton = nullptr;
  engine::GameObject* groupTabButton = nullptr;
  std::string tab = "individual";

  void OnLoad();
  // Posts jo (+ token) to path; onSuccess gets the answer text. On failure
  // the app controller's waiting screen is hidden and onFailure (if any)
  // gets the reason to show.
  void APICall(const std::string& path, engine::json::Json jo, std::function<void(const std::string&)> onSuccess,
               std::function<void(const std::string&)> onFailure = nullptr);
  void Back();
  void ShowLeaderboard();
  void PlayNow();
  void ShowTab(const std::string& name);
  void UpdateTimeSprite(bool isCompetition);
  void ShowWaitingScreen(bool shown);
  static std::string GetOrdinalSuffix(int num);
  // Most members first; equal groups keep the service's order.
  static void SortGroups(engine::json::Json& groups);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
};

}  // namespace Orvane::Common::UI
