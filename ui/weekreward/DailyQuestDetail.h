#pragma once
#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace Orvane::Common::UI {

// One day's task as the detail card tells it.
struct Quest {
  std::string gameName;
  std::string sprite;
  std::string name;
  std::string description;
};

// The card a task tile opens: the day's task, its picture and a link to the
// game that has it (opened only after the grown-up check).
class DailyQuestDetail : public engine::MonoBehaviour {
 public:
  std::vector<Quest> quests;  // indexed by day
  engine::Text* titleText = nullptr;
  engine::Text* gameNameText = nullptr;
  engine::Text* detailText = nullptr;
  engine::GameObject* completeObject = nullptr;
  engine::Image* imageIcon = nullptr;
  std::string url;

  // A day without a quest shows nothing.
  void SetDetail(int n, bool isComplete, const std::string& link);
  void OnHubClick();
  void OnGotItClick();
  int shownDay() const { return shownDay_; }

 private:
  int shownDay_ = -1;
};

}  // namespace Orvane::Common::UI
