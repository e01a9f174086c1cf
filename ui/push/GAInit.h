#pragma once
#include "engine/core/MonoBehaviour.h"

// Starts the game-analytics SDK when its object wakes, and again on every
// answer of the app-tracking permission prompt, whatever the answer.
class GAInit : public engine::MonoBehaviour {
 public:
  static constexpr const char* GAME_KEY_SETTING = "/gameAnalytics/gameKey";
  static constexpr const char* SECRET_KEY_SETTING = "/gameAnalytics/secretKey";

  void Awake() override;
  void OnTrackingNotDetermined();
  void OnTrackingRestricted();
  void OnTrackingDenied();
  void OnTrackingAuthorized();

 private:
  void Initialize();
};
