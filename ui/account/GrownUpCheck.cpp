/*
 * Puts the scene's verification question in front of an action and runs the action only after a
 * pass.
 */
#include "ui/account/GrownUpCheck.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/content/VerificationQuestionUI.h"

namespace Orvane::Common::UI {

void GrownUpCheck::Ask(std::function<void()> then) {
  auto* world = engine::World::current();
  auto* gate = world ? world->FindObjectOfType<VerificationQuestionUI>(true) : nullptr;
  if (!gate) {
    // Without the check nothing guarded happens.
    engine::Debug::LogError("No grown-up check in this scene");
    return;
  }
  gate->ShowQuestionPopup([then = std::move(then)](bool passed) {
    // A failed answer ends here without telling the caller, so callers should start any waiting
    // state inside `then`.
    if (passed && then) then();
  });
}

}  // namespace Orvane::Common::UI
