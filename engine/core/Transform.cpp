/*
 * Computes world poses by walking up the parent chain and stores only local values, so a write to
 * a world property is first converted into the parent's space. SetParent is the central operation:
 * it records the world pose, relinks both sides of the hierarchy, restores the pose and then tells
 * the World if the object's effective active state has flipped. Sibling order is simply the order
 * of the parent's children_ vector.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

Matrix4 Transform::localToWorldMatrix() const {
  // Applied right to left: scale first, then rotation, then translation, so the object's own scale
  // never stretches its offset from the parent.
  Matrix4 local = glm::translate(Matrix4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                  glm::scale(Matrix4(1.0f), localScale_);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Vector3 Transform::position() const {
  return parent_ ? Vector3(parent_->localToWorldMatrix() * Vector4(localPosition_, 1.0f)) : localPosition_;
}

void Transform::SetPosition(const Vector3& p) {
  localPosition_ = parent_ ? Vector3(glm::inverse(parent_->localToWorldMatrix()) * Vector4(p, 1.0f)) : p;
}

Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::SetRotation(const Quaternion& q) {
  // Solves parentRotation * local = q for local, which is why the inverse stands on the left.
  localRotation_ = parent_ ? glm::inverse(parent_->rotation()) * q : q;
}

Vector3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Transform::Translate(const Vector3& delta, Space relativeTo) {
  if (relativeTo == Space::Self) SetPosition(position() + rotation() * delta);
  else SetPosition(position() + delta);
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
  Quaternion r = Euler(eulerDegrees);
  if (relativeTo == Space::Self) localRotation_ = localRotation_ * r;
  else SetRotation(r * rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
  Vector3 dir = target - position();
  // A target at the object's own position gives no direction, and normalizing it would divide by
  // zero, so the rotation is left as it is.
  if (glm::length(dir) < 1e-6f) return;
  dir = glm::normalize(dir);
  Vector3 up = worldUp;
  // With the default up vector, looking straight up or down makes dir and up parallel and their
  // cross product zero; z then serves as the up reference.
  if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = Vector3(0, 0, 1);
  // A rotation whose forward (+z) is dir.
  SetRotation(glm::quatLookAtLH(dir, up));
}

Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(localToWorldMatrix() * Vector4(p, 1.0f)); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  return Vector3(glm::inverse(localToWorldMatrix()) * Vector4(p, 1.0f));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // A cycle would make every walk up the parents endless, root() and localToWorldMatrix()
  // included.
  if (parent && (parent == this || parent->IsChildOf(this))) {
    Log::Error("Cannot parent " + gameObject()->name + " under its own child");
    return;
  }
  GameObject* go = gameObject();
  // The active state and the world pose all depend on parent_, so they must be read before it
  // changes.
  bool before = go->activeInHierarchy();
  Vector3 pos = position();
  Quaternion rot = rotation();
  Vector3 scale = lossyScale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  ++world().activationEpoch_;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    SetPosition(pos);
    SetRotation(rot);
    Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1, 1, 1);
    // Divides the parent's scale out per axis: world scale 6 under a parent of scale 2 becomes
    // local 3. An axis where the parent's scale is zero keeps the world value instead of dividing
    // by zero.
    localScale_ = Vector3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                          ps.z != 0 ? scale.z / ps.z : scale.z);
  }
  bool after = go->activeInHierarchy();
  // Only a real flip sends callbacks. Objects awaiting destruction are left to the World's destroy
  // pass, which disables their components itself.
  if (before != after && !destroyPending_ && !go->destroyPending_) {
    if (after) world().Activate(go);
    else world().Deactivate(go);
  }
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_) {
      // The first match at each level is final: if a later path part is missing under it, a
      // sibling of the same name is not tried. An empty path returns this transform.
      if (c->gameObject()->name == part && !c->gameObject()->destroyPending_) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path = path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  std::erase(sib, this);
  // The range is taken after removal: with three siblings the highest index is 2, and a larger one
  // means last.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == ancestor) return true;
  }
  return false;
}

void Transform::DetachChildren() {
  // SetParent erases from children_, so the loop needs its own copy.
  auto copy = children_;
  for (Transform* c : copy) c->SetParent(nullptr, true);
}

}  // namespace engine
