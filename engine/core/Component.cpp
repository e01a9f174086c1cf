/*
 * Answers a component's queries through its game object and passes enabled changes to the World.
 * It must be attached first, since gameObject_ is used unchecked.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

Transform* Component::transform() const { return gameObject_->transform(); }
World& Component::world() const { return gameObject_->world(); }
const std::string& Component::name() const { return gameObject_->name; }

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyPending_ && !gameObject_->destroyPending() && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  ++world().activationEpoch_;
  // Before Awake, or on an inactive object, only the flag and the epoch change.
  if (!awoken_ || destroyPending_ || gameObject_->destroyPending() || !gameObject_->activeInHierarchy()) return;
  if (enabled) world().EnableComponent(this);
  else world().DisableComponent(this);
}

}  // namespace engine
