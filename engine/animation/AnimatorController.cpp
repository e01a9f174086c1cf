/*
 * Builds the states, parameters and transitions an animator plays, and checks them on request. The
 * Add and Set calls append to the parameter list or to a layer found by index, and most return the
 * controller so that calls chain. Events and outgoing transitions are attached to a state looked
 * up at once, so that state has to be added before them. Destinations, default states and
 * condition parameters are kept as plain names and may be added later. Validate therefore belongs
 * after the last building call, when those names can be resolved.
 */
#include "engine/animation/AnimatorController.h"

#include "engine/core/Log.h"

namespace engine {

// The first match wins, so of two states with the same name the later one can't be reached by
// name. Returns -1 when nothing matches.
int AnimatorLayer::FindState(std::string_view stateName) const {
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == stateName) return static_cast<int>(i);
  }
  return -1;
}

// Gives -1 only for a layer without states. An unknown default name falls back to the first state
// here, and Validate is what reports it.
int AnimatorLayer::defaultStateIndex() const {
  if (states.empty()) return -1;
  if (defaultState.empty()) return 0;
  int i = FindState(defaultState);
  return i < 0 ? 0 : i;
}

namespace {
AnimatorParameter MakeParam(std::string name, AnimatorParameterType type) {
  AnimatorParameter p;
  p.name = std::move(name);
  p.type = type;
  return p;
}
}  // namespace

// Names are not checked for duplicates in any of the parameter calls. FindParameter stops at the
// first match, so a second parameter of the same name is stored but its type and default are not
// found by name.
AnimatorController& AnimatorController::AddBool(std::string param, bool defaultValue) {
  auto p = MakeParam(std::move(param), AnimatorParameterType::Bool);
  p.defaultBool = defaultValue;
  parameters.push_back(std::move(p));
  return *this;
}

AnimatorController& AnimatorController::AddTrigger(std::string param) {
  parameters.push_back(MakeParam(std::move(param), AnimatorParameterType::Trigger));
  return *this;
}

AnimatorController& AnimatorController::AddFloat(std::string param, float defaultValue) {
  auto p = MakeParam(std::move(param), AnimatorParameterType::Float);
  p.defaultFloat = defaultValue;
  parameters.push_back(std::move(p));
  return *this;
}

AnimatorController& AnimatorController::AddInt(std::string param, int defaultValue) {
  auto p = MakeParam(std::move(param), AnimatorParameterType::Int);
  p.defaultInt = defaultValue;
  parameters.push_back(std::move(p));
  return *this;
}

// The pointer refers into the parameters vector, so adding another parameter may leave it
// dangling.
const AnimatorParameter* AnimatorController::FindParameter(std::string_view param) const {
  for (const auto& p : parameters) {
    if (p.name == param) return &p;
  }
  return nullptr;
}

int AnimatorController::AddLayer(std::string layerName) {
  // Index 0 is kept for the base layer: on an empty controller the first call creates the base
  // layer as well and returns 1, not 0.
  if (layers.empty()) layers.emplace_back();
  AnimatorLayer layer;
  layer.name = std::move(layerName);
  layers.push_back(std::move(layer));
  return static_cast<int>(layers.size()) - 1;
}

// Creates whatever layers are missing up to the index. With one layer present, asking for index 3
// appends layers 1, 2 and 3, all with the default name. A negative index means layer 0. The
// reference lasts only until the layers vector grows again.
AnimatorLayer& AnimatorController::LayerAt(int layer) {
  if (layer < 0) layer = 0;
  while (static_cast<int>(layers.size()) <= layer) layers.emplace_back();
  return layers[static_cast<size_t>(layer)];
}

AnimatorController& AnimatorController::AddState(std::string state, float length, bool loop, std::string clip,
                                                 int layer) {
  AnimatorState s;
  s.name = std::move(state);
  s.length = length;
  s.loop = loop;
  s.clip = std::move(clip);
  LayerAt(layer).states.push_back(std::move(s));
  return *this;
}

AnimatorController& AnimatorController::SetDefaultState(std::string state, int layer) {
  LayerAt(layer).defaultState = std::move(state);
  return *this;
}

// Unlike LayerAt this never creates a layer; an index out of range gives null, just as an unknown
// state does. The pointer is for immediate use, since adding states or layers may move the state.
AnimatorState* AnimatorController::FindState(std::string_view state, int layer) {
  if (layer < 0 || layer >= static_cast<int>(layers.size())) return nullptr;
  auto& l = layers[static_cast<size_t>(layer)];
  int i = l.FindState(state);
  return i < 0 ? nullptr : &l.states[static_cast<size_t>(i)];
}

const AnimatorState* AnimatorController::FindState(std::string_view state, int layer) const {
  // Both overloads share one lookup. The non-const one changes nothing itself, and the const
  // return type keeps callers from writing through the result.
  return const_cast<AnimatorController*>(this)->FindState(state, layer);
}

AnimatorController& AnimatorController::AddEvent(std::string_view state, AnimationEvent event, int layer) {
  if (auto* s = FindState(state, layer)) {
    // Events stay in the order they were added; they are not sorted by time here.
    s->events.push_back(std::move(event));
  } else {
    // A missing state drops the event but leaves the chain of calls running, so the log is the
    // only sign of it.
    Log::Error("Animator controller '" + name + "': no state '" + std::string(state) + "' for an event");
  }
  return *this;
}

AnimatorController& AnimatorController::AddEvent(std::string_view state, float time, std::string functionName,
                                                 int layer) {
  AnimationEvent e;
  e.time = time;
  e.functionName = std::move(functionName);
  return AddEvent(state, std::move(e), layer);
}

// Only the source state must exist already. The destination is stored unchecked, which lets two
// states point at each other: Idle to Run can be added before Run is.
AnimatorController& AnimatorController::AddTransition(std::string_view from, std::string to,
                                                      std::vector<AnimatorCondition> conditions, int layer) {
  if (auto* s = FindState(from, layer)) {
    AnimatorTransition t;
    t.destination = std::move(to);
    t.conditions = std::move(conditions);
    s->transitions.push_back(std::move(t));
  } else {
    Log::Error("Animator controller '" + name + "': no state '" + std::string(from) + "' for a transition");
  }
  return *this;
}

AnimatorController& AnimatorController::AddExitTransition(std::string_view from, std::string to, float exitTime,
                                                          std::vector<AnimatorCondition> conditions, int layer) {
  if (auto* s = FindState(from, layer)) {
    AnimatorTransition t;
    t.destination = std::move(to);
    t.conditions = std::move(conditions);
    // The flag is what makes exitTime count. With an empty condition list the exit time alone
    // decides the move.
    t.hasExitTime = true;
    t.exitTime = exitTime;
    s->transitions.push_back(std::move(t));
  } else {
    Log::Error("Animator controller '" + name + "': no state '" + std::string(from) + "' for a transition");
  }
  return *this;
}

AnimatorController& AnimatorController::AddAnyStateTransition(std::string to, std::vector<AnimatorCondition> conditions,
                                                              int layer) {
  AnimatorTransition t;
  t.destination = std::move(to);
  t.conditions = std::move(conditions);
  // Uses LayerAt rather than a state lookup, so it works before the layer or any of its states
  // exist.
  LayerAt(layer).anyStateTransitions.push_back(std::move(t));
  return *this;
}

std::vector<std::string> AnimatorController::Validate() const {
  std::vector<std::string> problems;
  // Shared by state and any-state transitions; `from` serves only as text for the messages.
  // Destinations are looked up within the same layer, so a state of another layer counts as
  // unknown.
  auto checkTransition = [&](const AnimatorLayer& layer, const std::string& from, const AnimatorTransition& t) {
    if (layer.FindState(t.destination) < 0) {
      problems.push_back("transition from " + from + " to unknown state '" + t.destination + "'");
    }
    if (t.hasExitTime && t.exitTime < 0) problems.push_back("transition from " + from + " has a negative exit time");
    if (!t.hasExitTime && t.conditions.empty()) {
      problems.push_back("transition from " + from + " to " + t.destination + " has neither exit time nor conditions");
    }
    for (const auto& c : t.conditions) {
      const AnimatorParameter* p = FindParameter(c.parameter);
      if (!p) {
        problems.push_back("transition from " + from + " uses unknown parameter '" + c.parameter + "'");
        // The type check below reads the parameter through p, so an unknown one has to be skipped
        // here.
        continue;
      }
      using M = AnimatorConditionMode;
      using T = AnimatorParameterType;
      // Starts as false so that a mode matching no case is reported too. Equality is accepted for
      // ints only: IntEquals on a Float parameter is a problem, while FloatGreater on an Int one
      // is not. IfNot is refused for triggers.
      bool fits = false;
      switch (c.mode) {
        case M::If: fits = p->type == T::Bool || p->type == T::Trigger; break;
        case M::IfNot: fits = p->type == T::Bool; break;
        case M::Greater:
        case M::Less: fits = p->type == T::Float || p->type == T::Int; break;
        case M::Equals:
        case M::NotEqual: fits = p->type == T::Int; break;
      }
      if (!fits) {
        problems.push_back("transition from " + from + ": condition does not fit parameter '" + c.parameter + "'");
      }
    }
  };
  for (const auto& layer : layers) {
    if (!layer.defaultState.empty() && layer.FindState(layer.defaultState) < 0) {
      problems.push_back("layer " + layer.name + ": unknown default state '" + layer.defaultState + "'");
    }
    for (const auto& s : layer.states) {
      // Written as a negated comparison so that NaN is caught as well; `length < 0` would let it
      // pass.
      if (!(s.length >= 0)) problems.push_back("state " + s.name + " has a negative length");
      for (const auto& e : s.events) {
        if (e.functionName.empty()) problems.push_back("state " + s.name + " has an event without a handler name");
        // Both ends are allowed: in a 0.6 second clip an event at 0.6 is accepted and one at 0.7
        // is reported.
        if (e.time < 0 || e.time > s.length) {
          problems.push_back("state " + s.name + ": event " + e.functionName + " lies outside the clip");
        }
      }
      for (const auto& t : s.transitions) checkTransition(layer, s.name, t);
    }
    for (const auto& t : layer.anyStateTransitions) checkTransition(layer, "Any State", t);
  }
  return problems;
}

}  // namespace engine
