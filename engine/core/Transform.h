/*
 * Holds local position, rotation and scale and derives world values on demand, so moving a parent
 * moves its descendants without any update step or cached matrix. The hierarchy is stored twice,
 * as parent_ and as the parent's children_, and the two must change together. These are plain
 * pointers that own nothing.
 */
#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class Space { Self, World };

// Position, rotation and scale in a parent-child hierarchy. Every game
// object has exactly one, its first component.
class Transform : public Component {
 public:
  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& p) { localPosition_ = p; }
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& q) { localRotation_ = q; }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s) { localScale_ = s; }
  Vector3 localEulerAngles() const { return ToEuler(localRotation_); }
  void SetLocalEulerAngles(const Vector3& e) { localRotation_ = Euler(e); }

  Vector3 position() const;
  void SetPosition(const Vector3& p);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& q);
  Vector3 eulerAngles() const { return ToEuler(rotation()); }
  void SetEulerAngles(const Vector3& e) { SetRotation(Euler(e)); }
  // Multiplies scales axis by axis and ignores rotation, so it is only approximate below a rotated
  // parent with uneven scale.
  Vector3 lossyScale() const;

  Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
  Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
  Vector3 up() const { return rotation() * Vector3(0, 1, 0); }

  void Translate(const Vector3& delta, Space relativeTo = Space::Self);
  // Self turns about the object's own axes, World about the world axes through its position.
  void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
  void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3(0, 1, 0));
  void LookAt(const Transform& target) { LookAt(target.position()); }

  Matrix4 localToWorldMatrix() const;
  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;

  Transform* parent() const { return parent_; }
  // Re-parents; with worldPositionStays the world pose is kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root();
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  // Refers to the live list; copy it before a loop that re-parents children.
  const std::vector<Transform*>& children() const { return children_; }
  // A child by name, or a path of names separated by '/'.
  Transform* Find(std::string_view path) const;
  // Zero for a root, which has no siblings here.
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform* ancestor) const;
  void DetachChildren();

 private:
  // World links new objects and unlinks destroyed ones directly, without going through SetParent.
  friend class World;
  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_ = QuaternionIdentity();
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace engine
