#pragma once
#include <string>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class World;

// A part of a game object. The hooks follow the phones' engine: Awake when
// the object first becomes active, OnEnable/OnDisable as it (and the
// component) become enabled and active, Start before the first Update,
// OnDestroy when destroyed (only if Awake ran). See World for the frame order.
class Component : public Object {
 public:
  ~Component() override = default;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  World& world() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an object active in the hierarchy, and not being destroyed.
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnGUI() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}

  // The per-frame hooks a component's class overrides, so that a frame
  // calls only those (bits of Hook). Worked out by AddComponent from the
  // class; a component attached another way is called for all of them.
  enum Hook : unsigned { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4, kOnGUI = 8, kAllHooks = 15 };
  template <class T>
  static constexpr unsigned HooksOf();

 private:
  friend class GameObject;
  friend class World;
  unsigned hooks_ = kAllHooks;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran without a matching OnDisable
};

// A hook counts as overridden unless the class plainly inherits
// Component's own (a hook declared where it cannot be seen from here counts
// as overridden too).
#define GLYPHDASH_INHERITS_HOOK(T, name)                                \
  ([] {                                                                 \
    if constexpr (requires { &T::name; })                               \
      return std::is_same_v<decltype(&T::name), void (Component::*)()>; \
    else                                                                \
      return false;                                                     \
  }())

template <class T>
constexpr unsigned Component::HooksOf() {
  unsigned hooks = 0;
  if (!GLYPHDASH_INHERITS_HOOK(T, FixedUpdate)) hooks |= kFixedUpdate;
  if (!GLYPHDASH_INHERITS_HOOK(T, Update)) hooks |= kUpdate;
  if (!GLYPHDASH_INHERITS_HOOK(T, LateUpdate)) hooks |= kLateUpdate;
  if (!GLYPHDASH_INHERITS_HOOK(T, OnGUI)) hooks |= kOnGUI;
  return hooks;
}

#undef GLYPHDASH_INHERITS_HOOK

}  // namespace engine
