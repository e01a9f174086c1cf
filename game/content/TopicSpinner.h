#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/World.h"
#include "game/content/TopicAndIcon.h"

namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine

// The wheel spun before a tournament: `section` − 1 topics drawn from the
// content plus the boss. Where it stops sets the content manager's topic, or
// isBoss. The spin steps half a section at a time, slowing down in stages.
class TopicSpinner : public engine::MonoBehaviour {
 public:
  std::vector<TopicAndIcon> topicsAndIcons;  // including one named "boss"
  std::map<std::string, TopicAndIcon> topicSelector;
  int section = 6;
  std::vector<TopicAndIcon> wheelItems;
  float totalAngle = 0;
  int randVal = 0;
  float timeInterval = 0;
  int finalAngle = 0;
  bool isSpinning = false;
  bool clickToSpin = false;
  bool isBoss = false;

  engine::GameObject* wheel = nullptr;
  engine::Transform* wheelPivot = nullptr;
  engine::Prefab tempIcon;                    // one section's icon
  engine::GameObject* imageButBigger = nullptr;  // the "Spin Result" button
  engine::GameObject* tint = nullptr;
  engine::Text* winText = nullptr;
  std::string defaultIcon;
  std::string defaultAudio;
  // The sound last played (the result's clip), for the inspector and tests.
  std::string lastAudioPlayed;

  void Start() override;
  void Update() override;
  engine::Routine Spin();
  // Copies the topic list and does nothing else.
  void SetTopics();

  // The arithmetic of one spin, kept apart from the routine so it can be
  // checked on its own.
  // Degrees per section: 360 ÷ sections in integer division, 0 for none.
  static float TotalAngleFor(int sections);
  // The wait after step i of a spin of randVal steps, for a frame time dt.
  static float StepInterval(int randVal, int i, float dt, float startInterval);
  // The pivot's z angle after a spin of randVal half-section steps from
  // startAngle: rounded to whole degrees in 0..359, with the extra half
  // section when it is not on a section.
  static int FinalAngleAfter(int randVal, float totalAngle, float startAngle = 0);
  // An angle in degrees rounded (halves to even) into 0..359.
  static int RoundedAngle(float degrees);
  // An angle in degrees brought into [0, 360).
  static double RoundedAngleExact(double degrees);
  // The section shown at that angle, or -1 when none is.
  static int SectionAt(int angle, float totalAngle, int sections);

 private:
  void BuildWheel();
  void ApplyResult();
  float PivotAngle() const;
  void TurnPivot(float degrees);
  std::vector<std::string> topics_;
  bool built_ = false;
  float pivotAngle_ = 0;
};
