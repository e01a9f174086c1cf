#pragma once
#include <optional>

#include "engine/core/MonoBehaviour.h"

namespace Orvane::Common::UI {

// The competition game: "Play now" starts one race on a topic drawn from the
// sheet, without warm-up or question; its end hands the score to the app
// controller (OnCompetitionGameEnd). The race reads `IsRunning` to know.
class CompetitionGame : public engine::MonoBehaviour {
 public:
  static bool IsRunning();
  // The race's WPM times its accuracy (right letters / letters typed), rounded.
  static int Score(double wpm, int rightLetters, int wrongLetters);
  // Called by the race when its result is shown.
  static void Finish(int score);
  // The last score handed on, for the inspector.
  static std::optional<int> lastScore;

  void Start() override;
  void OnDestroy() override;

 private:
  void Play();
};

}  // namespace Orvane::Common::UI
