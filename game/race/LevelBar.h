#pragma once
#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

// The player's level and progress to the next one, shown wherever a level
// bar is (menu, race results). The level is computed from the XP total once
// per bar; every level gained fills the bar once (one second each) before it
// fills to the new level's share.
class LevelBar : public engine::MonoBehaviour {
 public:
  struct LevelData {
    int level = 0;
    int xpNeeded = 0;
    float percentComplete = 0;
    float oldPercentComplete = 0;
  };

  static constexpr float kBarHeight = 62;

  float timeElapsed = 0;
  float lerpDuration = 1;
  int levelsToIncrease = 0;
  int level = 0;
  int liveUILevel = 1;
  int maxBarWidth = 700;
  bool animationReady = false;
  bool increaseFromPreviousState = false;
  // The level thresholds passed by the computation.
  std::vector<float> targets;
  int oldLevel = 0;
  int previousXp = 0;
  bool levelBarInit = false;
  bool levelCalculated = false;
  int lastGoal = 0;
  int currentXp = 0;
  // What the bar's label shows: "Level " and a number.
  std::string levelText;
  LevelData newLevelData;
  // The bar's rectangle (its width shows the progress) and its label.
  engine::Ref<engine::RectTransform> levelBar;
  engine::Ref<engine::Text> levelTextUI;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  void UpdateBar();
  void ResetBar();

  // The bar's current width (what its rectangle shows).
  float width() const { return width_; }

 private:
  void BarInit();
  LevelData GetLevel(int totalXp);
  void AnimateBar(float fromVal, const LevelData& levelData);
  void SetText(const std::string& text);
  void SetWidth(float w);

  float width_ = 0;
};
