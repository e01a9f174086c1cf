#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"
#include "game/progress/ProgressSummary.h"
#include "ui/keyboard/KeyboardLayout.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace Orvane::Common::UI {

// The "My progress" screen: speed and accuracy of the last races, the best
// race, the keys most often missed as a heat map, and the weak-keys practice.
// It reads the records again each time it opens.
class ProgressUI : public engine::MonoBehaviour {
 public:
  // The screen of the app controller now running (none once it is gone).
  static inline engine::Ref<ProgressUI> Instance;

  engine::Ref<engine::GameObject> wpmChart;  // the charts' plotting areas
  engine::Ref<engine::GameObject> accuracyChart;
  engine::Ref<engine::Text> wpmCaption;
  engine::Ref<engine::Text> accuracyCaption;
  engine::Ref<engine::Text> bestText;
  engine::Ref<engine::Text> weakKeysText;
  engine::Ref<engine::Text> emptyText;
  engine::Ref<engine::Button> practiceButton;
  std::map<std::string, engine::Ref<engine::Image>> keyImages;  // "a" to "z"
  engine::Ref<engine::GameObject> heatMap;                       // the keys' board

  void OnEnable() override;
  void Update() override;

  void Refresh();
  // Puts the heat map's keys where `layout` has them (Refresh uses the
  // player's choice, which the settings may have changed since).
  void PlaceKeys(KeyboardLayout layout);
  void Back();
  void Practise();

  const progress::Summary& summary() const { return summary_; }
  const std::vector<std::string>& weakKeys() const { return weakKeys_; }
  const std::string& practiceSentence() const { return practiceSentence_; }
  int points() const { return points_; }
  KeyboardLayout layout() const { return layout_; }

 private:
  void Plot(engine::GameObject* area, const std::vector<double>& values, double average, double top);

  progress::Summary summary_;
  std::vector<std::string> weakKeys_;
  std::string practiceSentence_;
  int points_ = 0;
  KeyboardLayout layout_ = KeyboardLayout::Qwerty;
};

// Shows the screen (from the menu's "My progress" button).
void OpenProgressScreen();

}  // namespace Orvane::Common::UI
