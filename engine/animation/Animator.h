#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {

class World;

struct AnimatorStateInfo {
  std::string name;
  std::string clipName;
  float normalizedTime = 0;  // keeps growing past 1 on a clip that does not loop
  float length = 0;
  bool loop = false;
  bool IsName(std::string_view stateName) const { return name == stateName; }
};

// Plays an AnimatorController on its object. Once a frame, after Update and
// before LateUpdate, every enabled animator advances by the frame time:
// transitions are taken, and the events the clips pass are handed, in time
// order, to the IAnimationEventReceiver components of the same object.
// Each event fires exactly once per pass over its time, on every loop, and
// several may fire in one frame.
//
// A disabled animator keeps its state and parameters and does not advance.
// When its object is deactivated it returns to the default states and
// parameter values (unless keepAnimatorStateOnDisable), so a screen shown
// again plays its animation from the start.
//
// Without a controller an animator still keeps any parameter it is given,
// which lets scene code be tested without animation data.
class Animator : public Component {
 public:
  Animator() = default;
  explicit Animator(std::shared_ptr<const AnimatorController> controller);

  float speed = 1;
  bool keepAnimatorStateOnDisable = false;

  void SetController(std::shared_ptr<const AnimatorController> controller);
  const std::shared_ptr<const AnimatorController>& runtimeAnimatorController() const { return controller_; }

  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  bool HasParameter(std::string_view name) const;

  // Jumps to a state at once; the events at or after normalizedTime fire as
  // it plays on. An unknown state is logged and ignored.
  void Play(std::string_view state, int layer = 0, float normalizedTime = 0);
  // Back to the default states and the parameters' default values.
  void Rebind();

  int layerCount() const { return static_cast<int>(layers_.size()); }
  bool HasState(int layer, std::string_view state) const;
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
  std::string currentStateName(int layer = 0) const;
  std::string currentClipName(int layer = 0) const;
  float normalizedTime(int layer = 0) const;

  // Plays on by `seconds` of game time (scaled by speed). The world calls
  // this once a frame; tests may call it directly.
  void Advance(double seconds);

  // Raised for every event passed, before the receivers get it.
  Event<const AnimationEvent&> eventFired;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Param {
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float f = 0;
    int i = 0;
    bool b = false;
  };
  struct LayerRuntime {
    int state = -1;
    double time = 0;     // seconds into the state, not wrapped on loops
    bool fresh = true;   // the events at the start time have not fired yet
  };

  static void AdvanceAll(World& world);

  Param* FindParam(std::string_view name, AnimatorParameterType type, bool creating);
  const Param* FindParam(std::string_view name) const;
  void WarnUnknown(std::string_view name) const;
  bool ConditionsHold(const AnimatorTransition& t) const;
  void ConsumeTriggers(const AnimatorTransition& t);
  void Enter(size_t layer, int state, float normalizedTime);
  bool TakeImmediateTransition(size_t layer);
  void AdvanceLayer(size_t layer, double seconds);
  // False when an event changed the animator (a Play, a disable) so the
  // current pass must stop.
  bool FireEvents(size_t layer, const AnimatorState& state, double from, double to, bool includeFrom,
                  unsigned long long generation);
  void Dispatch(const AnimationEvent& e);
  const AnimatorState* StateAt(size_t layer) const;

  std::shared_ptr<const AnimatorController> controller_;
  std::map<std::string, Param, std::less<>> params_;
  std::vector<LayerRuntime> layers_;
  unsigned long long generation_ = 0;
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace engine
