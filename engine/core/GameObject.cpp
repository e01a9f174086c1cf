#include "engine/core/GameObject.h"

#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string n) : name(std::move(n)), world_(&world) {
  auto t = std::make_unique<Transform>();
  transform_ = t.get();
  t->gameObject_ = this;
  components_.push_back(std::move(t));
}

GameObject::~GameObject() {
  for (auto& c : components_) c->Invalidate();
}

bool GameObject::activeInHierarchy() const {
  // Every change that can switch an object on or off bumps the epoch, so the
  // walk up the hierarchy happens once per object and change, not per call.
  if (cachedEpoch_ != world_->activationEpoch_) {
    const Transform* parent = transform_->parent();
    cachedActive_ = activeSelf_ && (!parent || parent->gameObject()->activeInHierarchy());
    cachedEpoch_ = world_->activationEpoch_;
  }
  return cachedActive_;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  bool before = activeInHierarchy();
  activeSelf_ = active;
  ++world_->activationEpoch_;
  bool after = activeInHierarchy();
  if (before == after || destroyPending_) return;
  if (after) world_->Activate(this);
  else world_->Deactivate(this);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  ++world_->activationEpoch_;
  world_->WakeComponent(raw);
}

}  // namespace engine
