/*
 * Turns the callbacks of a skeletal animation into OnStart and OnFinish. Awake finds the graphic
 * on its own object and chooses what to follow: the entry of one named animation, or the whole
 * animation state. Listen then attaches the same five handlers to either, since both offer the
 * same events. OnDestroy detaches from the state; listeners on an entry rely on the Ref they hold
 * instead.
 */
#include "ui/shell/SkeletonEvents.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/platform/SkeletonGraphic.h"

namespace Orvane::Common::UI {

using engine::platform::SkeletonTrackEntry;

void SkeletonEvents::Awake() {
  skeletonGraphic_ = gameObject()->GetComponent<engine::platform::SkeletonGraphic>();
  if (!skeletonGraphic_) {
    engine::Debug::LogWarning(gameObject()->name + ": no skeleton graphic to follow");
    return;
  }
  animationState_ = &skeletonGraphic_->AnimationState();
  if (!animationName.empty()) {
    // An empty animation goes on track 0 ahead of the named one. Only the named one's entry is
    // listened to, so the empty one raises neither OnStart nor OnFinish.
    animationState_->AddEmptyAnimation(0);
    SkeletonTrackEntry* entry = animationState_->AddAnimation(0, animationName, false);
    if (!entry) {
      engine::Debug::LogWarning(gameObject()->name + ": no animation " + animationName);
      return;
    }
    Listen(entry->start, entry->interrupt, entry->end, entry->complete, entry->dispose);
  } else {
    auto& s = *animationState_;
    Listen(s.start, s.interrupt, s.end, s.complete, s.dispose);
  }
}

void SkeletonEvents::Listen(engine::Event<SkeletonTrackEntry&>& start, engine::Event<SkeletonTrackEntry&>& interrupt,
                            engine::Event<SkeletonTrackEntry&>& end, engine::Event<SkeletonTrackEntry&>& complete,
                            engine::Event<SkeletonTrackEntry&>& dispose) {
  // The entry may outlive this relay: listeners reach it through a Ref.
  engine::Ref<SkeletonEvents> self(this);
  start.AddListener(this, [self](SkeletonTrackEntry&) {
    engine::Debug::Log("Animation start");
    if (self) self->OnStart.Invoke();
  });
  end.AddListener(this, [self](SkeletonTrackEntry&) {
    if (self) self->OnFinish.Invoke();
    engine::Debug::Log("Animation End");
  });
  // Both end and complete invoke OnFinish, so its handlers must cope with being called more than
  // once for one animation.
  complete.AddListener(this, [self](SkeletonTrackEntry&) {
    if (self) self->OnFinish.Invoke();
  });
  interrupt.AddListener(this, [](SkeletonTrackEntry&) { engine::Debug::Log("Animation interrupt"); });
  dispose.AddListener(this, [](SkeletonTrackEntry&) { engine::Debug::Log("Animation Dispose"); });
}

// The state outlives this relay only when the graphic stays; its listeners
// must not call a destroyed relay.
void SkeletonEvents::OnDestroy() {
  // With a name set, the listeners sit on the track entry and the state has none to remove.
  if (!animationState_ || !animationName.empty()) return;
  animationState_->start.RemoveListener(this);
  animationState_->interrupt.RemoveListener(this);
  animationState_->end.RemoveListener(this);
  animationState_->complete.RemoveListener(this);
  animationState_->dispose.RemoveListener(this);
}

}  // namespace Orvane::Common::UI
