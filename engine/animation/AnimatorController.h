#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationEvent.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

// If: a bool is true or a trigger is set. IfNot: a bool is false.
// Greater/Less: a float or int against the threshold. Equals/NotEqual: an int.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  std::string parameter;
  float threshold = 0;

  static AnimatorCondition BoolIs(std::string name, bool value) {
    return {value ? AnimatorConditionMode::If : AnimatorConditionMode::IfNot, std::move(name), 0};
  }
  static AnimatorCondition Trigger(std::string name) { return {AnimatorConditionMode::If, std::move(name), 0}; }
  static AnimatorCondition FloatGreater(std::string name, float t) {
    return {AnimatorConditionMode::Greater, std::move(name), t};
  }
  static AnimatorCondition FloatLess(std::string name, float t) {
    return {AnimatorConditionMode::Less, std::move(name), t};
  }
  static AnimatorCondition IntEquals(std::string name, int v) {
    return {AnimatorConditionMode::Equals, std::move(name), static_cast<float>(v)};
  }
};

// A move to another state. Without exit time it happens as soon as every
// condition holds; with exit time it waits until the state's normalized time
// reaches exitTime (on a looping state with exitTime below 1, at that point
// of each loop) and the conditions hold then. Moves are instant (no blending).
struct AnimatorTransition {
  std::string destination;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;
  float offset = 0;                  // normalized time at which the destination starts
  bool canTransitionToSelf = false;  // any-state moves only
};

struct AnimatorState {
  std::string name;
  std::string clip;  // the clip's name; the state's own name when empty
  float length = 1;  // seconds
  bool loop = false;
  float speed = 1;
  std::vector<AnimationEvent> events;
  std::vector<AnimatorTransition> transitions;

  const std::string& clipName() const { return clip.empty() ? name : clip; }
};

struct AnimatorLayer {
  std::string name = "Base Layer";
  std::string defaultState;  // the first state when empty
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> anyStateTransitions;

  int FindState(std::string_view stateName) const;
  int defaultStateIndex() const;
};

// The data of an animator: parameters with their defaults and, per layer,
// states, their clips' lengths and events, and the transitions between them.
// Written in code by the scenes; shared by every animator that plays it.
//
//   auto c = std::make_shared<AnimatorController>();
//   c->AddBool("run");
//   c->AddState("Idle", 1.0f, true);
//   c->AddState("Run", 0.6f, true);
//   c->AddTransition("Idle", "Run", {AnimatorCondition::BoolIs("run", true)});
class AnimatorController {
 public:
  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;

  AnimatorController& AddBool(std::string param, bool defaultValue = false);
  AnimatorController& AddTrigger(std::string param);
  AnimatorController& AddFloat(std::string param, float defaultValue = 0);
  AnimatorController& AddInt(std::string param, int defaultValue = 0);
  const AnimatorParameter* FindParameter(std::string_view param) const;

  // Adds a layer (the base layer exists once any state is added to layer 0).
  int AddLayer(std::string layerName);
  AnimatorController& AddState(std::string state, float length, bool loop = false, std::string clip = "",
                               int layer = 0);
  AnimatorController& SetDefaultState(std::string state, int layer = 0);
  AnimatorController& AddEvent(std::string_view state, AnimationEvent event, int layer = 0);
  AnimatorController& AddEvent(std::string_view state, float time, std::string functionName, int layer = 0);
  AnimatorController& AddTransition(std::string_view from, std::string to, std::vector<AnimatorCondition> conditions,
                                    int layer = 0);
  // A move taken when `from` has played to exitTime (normalized) and the
  // conditions, if any, hold.
  AnimatorController& AddExitTransition(std::string_view from, std::string to, float exitTime = 1,
                                        std::vector<AnimatorCondition> conditions = {}, int layer = 0);
  AnimatorController& AddAnyStateTransition(std::string to, std::vector<AnimatorCondition> conditions,
                                            int layer = 0);
  AnimatorState* FindState(std::string_view state, int layer = 0);
  const AnimatorState* FindState(std::string_view state, int layer = 0) const;

  // Every problem of the data, one line each (unknown states or parameters,
  // conditions that do not fit their parameter's type, bad lengths or event
  // times); empty when the controller is sound.
  std::vector<std::string> Validate() const;

 private:
  AnimatorLayer& LayerAt(int layer);
};

}  // namespace engine
