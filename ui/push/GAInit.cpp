/*
 * Passes the two configured keys to the analytics SDK through one shared method, which may run
 * several times in a session and reads the settings anew each time.
 */
#include "ui/push/GAInit.h"

#include "engine/core/Settings.h"
#include "engine/platform/GameAnalytics.h"

void GAInit::Awake() { Initialize(); }
void GAInit::OnTrackingNotDetermined() { Initialize(); }
void GAInit::OnTrackingRestricted() { Initialize(); }
void GAInit::OnTrackingDenied() { Initialize(); }
void GAInit::OnTrackingAuthorized() { Initialize(); }

// The keys are settings; the SDK never logs them.
void GAInit::Initialize() {
  engine::platform::GameAnalytics::Get().Initialize(engine::Settings::GetString(GAME_KEY_SETTING),
                                                    engine::Settings::GetString(SECRET_KEY_SETTING));
}
