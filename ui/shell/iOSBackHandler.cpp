/*
 * Recognises the back swipe from touches and publishes it in two ways: the OnBack event and the
 * IsBack flag, which BackPressed combines with Escape. Update raises the flag and LateUpdate
 * lowers it in the same frame.
 */
#include "ui/shell/iOSBackHandler.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/StaticReset.h"

namespace Orvane::Common::UI {

bool iOSBackHandler::IsBack = false;
engine::Event<> iOSBackHandler::OnBack;

namespace {
// Static members outlive any one handler, so a reset must clear the flag and the listeners
// explicitly.
engine::StaticReset reset([] {
  iOSBackHandler::IsBack = false;
  iOSBackHandler::OnBack.RemoveAllListeners();
});
}  // namespace

bool iOSBackHandler::IsBackSwipe(engine::Vector2 from, engine::Vector2 to) const {
  float horizontal = std::fabs(to.x - from.x);
  float vertical = std::fabs(to.y - from.y);
  // A touch from x 30 to 55 that drifts 10 vertically passes: 25 exceeds both 20 and 10, and 30 is
  // under 40.
  return horizontal > Threshold && horizontal > vertical && to.x - from.x > 0 && from.x < minOffset;
}

bool iOSBackHandler::BackPressed() { return engine::Input::GetKeyUp(engine::KeyCode::Escape) || IsBack; }

void iOSBackHandler::Update() {
  if (engine::Application::platform() != engine::RuntimePlatform::IPhonePlayer) return;
  for (int i = 0; i < engine::Input::touchCount(); ++i) {
    engine::Touch touch = engine::Input::GetTouch(i);
    if (touch.phase == engine::TouchPhase::Began) {
      fingerUp = touch.position;
      fingerDown = touch.position;
    } else if (touch.phase == engine::TouchPhase::Ended) {
      fingerDown = touch.position;
      if (IsBackSwipe(fingerUp, fingerDown)) {
        // The flag is set before the event, so a listener that asks BackPressed gets true.
        IsBack = true;
        OnBack.Invoke();
      }
    }
  }
}

// After every screen's per-frame code has seen it.
void iOSBackHandler::LateUpdate() { IsBack = false; }

}  // namespace Orvane::Common::UI
