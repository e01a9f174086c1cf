/*
 * Plays a controller's states, layer by layer, driven by one world hook after the update stage. A
 * layer first tries one immediate transition, then spends the frame's time: it finds the earliest
 * exit-time move, fires the events up to it, enters the next state and goes on with the time left.
 * Event handlers run in the middle of this and may play another state, swap the controller or
 * destroy the animator. So each change of state raises a generation number, which the running pass
 * compares before it touches its layers again.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/animation/IAnimationEventReceiver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// Frame times are sums of small steps; an event placed at 1.0 s must fire in
// the frame whose clock reads 1.0 even when the sum is 0.9999999999.
constexpr double kEps = 1e-6;
// Bounds the work of one frame: moves taken in a row (zero-length states) and
// event occurrences of a very short looping clip after a long frame.
constexpr int kMaxMovesPerFrame = 16;
constexpr size_t kMaxEventsPerFrame = 1000;

// The animators the hook advances, in the order they were enabled. Raw pointers, so OnDisable has
// to take each one out.
std::vector<Animator*> g_enabled;
World* g_hookedWorld = nullptr;
StaticReset resetAnimators([] {
  g_enabled.clear();
  g_hookedWorld = nullptr;
});

}  // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller) { SetController(std::move(controller)); }

// ---- the per-frame pass ---------------------------------------------------

void Animator::Awake() {
  // The first animator to wake in a world adds the hook that serves them all; a second hook would
  // advance everyone twice per frame.
  if (g_hookedWorld != &world()) {
    g_hookedWorld = &world();
    world().AddStageHook(World::Stage::AfterUpdate, [](World& w) { AdvanceAll(w); });
  }
}

void Animator::OnEnable() {
  if (std::find(g_enabled.begin(), g_enabled.end(), this) == g_enabled.end()) g_enabled.push_back(this);
}

void Animator::OnDisable() {
  std::erase(g_enabled, this);
  // When the whole object goes inactive, states and parameters return to their defaults unless
  // told otherwise; disabling just the component leaves them as they are.
  if (!keepAnimatorStateOnDisable && !gameObject()->activeInHierarchy()) Rebind();
}

void Animator::AdvanceAll(World& world) {
  // Handlers can enable, disable or destroy animators during the pass, which changes g_enabled, so
  // the loop walks a copy and checks each entry again. One enabled meanwhile waits for the next
  // pass.
  std::vector<Ref<Animator>> snapshot(g_enabled.begin(), g_enabled.end());
  const double dt = world.deltaTime();
  for (auto& ref : snapshot) {
    Animator* a = ref.get();
    if (a && a->isActiveAndEnabled()) a->Advance(dt);
  }
}

// ---- controller and parameters ------------------------------------------

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  // Forgets the names already reported, so a new controller gets its own warnings.
  warned_.clear();
  Rebind();
}

void Animator::Rebind() {
  // Tells an event pass now under way that its layers are about to be replaced.
  ++generation_;
  if (controller_) {
    params_.clear();
    for (const auto& p : controller_->parameters) {
      Param v;
      v.type = p.type;
      v.f = p.defaultFloat;
      v.i = p.defaultInt;
      v.b = p.defaultBool;
      params_[p.name] = v;
    }
  } else {
    // A bare animator keeps what scene code told it, minus pending triggers.
    for (auto& [name, p] : params_) {
      if (p.type == AnimatorParameterType::Trigger) p.b = false;
    }
  }
  layers_.clear();
  if (!controller_) return;
  layers_.resize(controller_->layers.size());
  for (size_t i = 0; i < layers_.size(); ++i) {
    layers_[i].state = controller_->layers[i].defaultStateIndex();
    layers_[i].time = 0;
    // `fresh` means nothing at the current time has fired yet, so an event at 0 s is still due.
    layers_[i].fresh = true;
  }
}

void Animator::WarnUnknown(std::string_view name) const {
  if (warned_.count(name)) return;
  warned_.emplace(name);
  std::string owner = gameObject() ? gameObject()->name : std::string("?");
  Log::Warning("Animator on '" + owner + "': parameter '" + std::string(name) + "' does not exist");
}

// With a controller, its parameter list is final and unknown names are reported; without one, a
// setter creates what it names. `type` matters only for a new parameter, as an existing one keeps
// its own.
Animator::Param* Animator::FindParam(std::string_view name, AnimatorParameterType type, bool creating) {
  auto it = params_.find(name);
  if (it == params_.end()) {
    if (controller_ || !creating) {
      WarnUnknown(name);
      return nullptr;
    }
    Param p;
    p.type = type;
    it = params_.emplace(std::string(name), p).first;
  }
  return &it->second;
}

const Animator::Param* Animator::FindParam(std::string_view name) const {
  auto it = params_.find(name);
  return it == params_.end() ? nullptr : &it->second;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (Param* p = FindParam(name, AnimatorParameterType::Bool, true)) p->b = value;
}
bool Animator::GetBool(std::string_view name) const {
  const Param* p = FindParam(name);
  return p && p->b;
}
void Animator::SetTrigger(std::string_view name) {
  if (Param* p = FindParam(name, AnimatorParameterType::Trigger, true)) p->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
  if (Param* p = FindParam(name, AnimatorParameterType::Trigger, true)) p->b = false;
}
void Animator::SetFloat(std::string_view name, float value) {
  if (Param* p = FindParam(name, AnimatorParameterType::Float, true)) {
    // Both numbers are kept in step because readers choose by the parameter's own type:
    // SetFloat(2.7) on an Int parameter stores 2 in `i`, and GetFloat then returns 2.
    p->f = value;
    p->i = static_cast<int>(value);
  }
}
float Animator::GetFloat(std::string_view name) const {
  const Param* p = FindParam(name);
  if (!p) return 0;
  return p->type == AnimatorParameterType::Int ? static_cast<float>(p->i) : p->f;
}
void Animator::SetInteger(std::string_view name, int value) {
  if (Param* p = FindParam(name, AnimatorParameterType::Int, true)) {
    p->i = value;
    p->f = static_cast<float>(value);
  }
}
int Animator::GetInteger(std::string_view name) const {
  const Param* p = FindParam(name);
  if (!p) return 0;
  return p->type == AnimatorParameterType::Float ? static_cast<int>(p->f) : p->i;
}
bool Animator::HasParameter(std::string_view name) const { return FindParam(name) != nullptr; }

// All conditions must hold, so a transition with none passes. An unknown parameter fails the
// transition without a warning.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (const auto& c : t.conditions) {
    const Param* p = FindParam(c.parameter);
    if (!p) return false;
    float value = p->type == AnimatorParameterType::Int ? static_cast<float>(p->i) : p->f;
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If: ok = p->b; break;
      case AnimatorConditionMode::IfNot: ok = !p->b; break;
      case AnimatorConditionMode::Greater: ok = value > c.threshold; break;
      case AnimatorConditionMode::Less: ok = value < c.threshold; break;
      // Compares whole numbers with the fraction cut off: a threshold of 1.9 matches 1.
      case AnimatorConditionMode::Equals: ok = p->i == static_cast<int>(c.threshold); break;
      case AnimatorConditionMode::NotEqual: ok = p->i != static_cast<int>(c.threshold); break;
    }
    if (!ok) return false;
  }
  return true;
}

// Called only for a transition that is being taken, so a trigger stays set until then. Layers
// share the parameters and run in order: a trigger used up by layer 0 is no longer set for layer
// 1.
void Animator::ConsumeTriggers(const AnimatorTransition& t) {
  for (const auto& c : t.conditions) {
    auto it = params_.find(c.parameter);
    if (it != params_.end() && it->second.type == AnimatorParameterType::Trigger) it->second.b = false;
  }
}

// ---- states -------------------------------------------------------------

const AnimatorState* Animator::StateAt(size_t layer) const {
  if (!controller_ || layer >= layers_.size() || layer >= controller_->layers.size()) return nullptr;
  int s = layers_[layer].state;
  const auto& states = controller_->layers[layer].states;
  if (s < 0 || s >= static_cast<int>(states.size())) return nullptr;
  return &states[static_cast<size_t>(s)];
}

// `normalizedTime` is a share of the state's length: 0.5 of a 2 s state starts at 1 s, and
// negative values start at 0.
void Animator::Enter(size_t layer, int state, float normalizedTime) {
  ++generation_;
  auto& rt = layers_[layer];
  rt.state = state;
  const AnimatorState* s = StateAt(layer);
  rt.time = s ? std::max(0.0, static_cast<double>(normalizedTime) * s->length) : 0.0;
  rt.fresh = true;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  std::string owner = gameObject() ? gameObject()->name : std::string("?");
  if (!controller_ || layer < 0 || layer >= static_cast<int>(layers_.size())) {
    Log::Warning("Animator on '" + owner + "': cannot play '" + std::string(state) + "' (no such layer)");
    return;
  }
  int index = controller_->layers[static_cast<size_t>(layer)].FindState(state);
  if (index < 0) {
    Log::Warning("Animator on '" + owner + "': cannot play '" + std::string(state) + "' (no such state)");
    return;
  }
  // Takes effect at once, and restarts the state if it is the one already playing.
  Enter(static_cast<size_t>(layer), index, normalizedTime);
}

bool Animator::HasState(int layer, std::string_view state) const {
  if (!controller_ || layer < 0 || layer >= static_cast<int>(controller_->layers.size())) return false;
  return controller_->layers[static_cast<size_t>(layer)].FindState(state) >= 0;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  if (layer < 0) return info;
  const AnimatorState* s = StateAt(static_cast<size_t>(layer));
  if (!s) return info;
  info.name = s->name;
  info.clipName = s->clipName();
  info.length = s->length;
  info.loop = s->loop;
  double t = layers_[static_cast<size_t>(layer)].time;
  // Time is not wrapped when a clip loops, so 5 s into a 2 s loop gives 2.5. A state without
  // length reports 1, as if finished.
  info.normalizedTime = s->length > 0 ? static_cast<float>(t / s->length) : 1.0f;
  return info;
}

std::string Animator::currentStateName(int layer) const { return GetCurrentAnimatorStateInfo(layer).name; }
std::string Animator::currentClipName(int layer) const { return GetCurrentAnimatorStateInfo(layer).clipName; }
float Animator::normalizedTime(int layer) const { return GetCurrentAnimatorStateInfo(layer).normalizedTime; }

// ---- playing on ---------------------------------------------------------

void Animator::Advance(double seconds) {
  if (!controller_ || seconds < 0) return;
  // Kept alive for this pass even if a receiver swaps the controller.
  auto keep = controller_;
  // Handlers run inside AdvanceLayer; `self` shows whether this object outlived them before any
  // member is read.
  Ref<Animator> self(this);
  for (size_t i = 0; i < layers_.size(); ++i) {
    AdvanceLayer(i, seconds);
    if (!self || !isActiveAndEnabled() || controller_ != keep) return;
  }
}

bool Animator::TakeImmediateTransition(size_t layer) {
  const AnimatorLayer& l = controller_->layers[layer];
  const int current = layers_[layer].state;
  // Any-state transitions go before the state's own, and in each list the first match wins.
  for (const auto& t : l.anyStateTransitions) {
    int dest = l.FindState(t.destination);
    // Without the self test, a bool that stays true would re-enter the same state every frame.
    if (dest < 0 || (dest == current && !t.canTransitionToSelf) || !ConditionsHold(t)) continue;
    ConsumeTriggers(t);
    Enter(layer, dest, t.offset);
    return true;
  }
  const AnimatorState* s = StateAt(layer);
  if (!s) return false;
  for (const auto& t : s->transitions) {
    if (t.hasExitTime) continue;
    int dest = l.FindState(t.destination);
    if (dest < 0 || !ConditionsHold(t)) continue;
    ConsumeTriggers(t);
    Enter(layer, dest, t.offset);
    return true;
  }
  return false;
}

void Animator::AdvanceLayer(size_t layer, double seconds) {
  if (layers_[layer].state < 0) return;
  // Tried once, before time moves; the loop below follows only exit-time transitions.
  TakeImmediateTransition(layer);
  double remaining = seconds;
  for (int moves = 0; moves < kMaxMovesPerFrame; ++moves) {
    const AnimatorState* s = StateAt(layer);
    if (!s) return;
    const unsigned long long generation = generation_;
    auto& rt = layers_[layer];
    const double rate = static_cast<double>(speed) * s->speed;
    // At zero or negative speed the state holds still and fires nothing. This also keeps the
    // divisions by `rate` valid.
    if (rate <= 0) return;
    const double len = s->length;
    const double from = rt.time;
    const double to = from + remaining * rate;

    // The earliest exit-time move whose conditions hold.
    double exitAt = std::numeric_limits<double>::infinity();
    const AnimatorTransition* exit = nullptr;
    for (const auto& t : s->transitions) {
      if (!t.hasExitTime || controller_->layers[layer].FindState(t.destination) < 0 || !ConditionsHold(t)) continue;
      double point;
      if (len <= 0) {
        point = from;
      } else if (s->loop && t.exitTime < 1) {
        // That point of the loop under way, or of the next one once passed.
        point = (std::floor(from / len) + t.exitTime) * len;
        // With a length of 2 s and an exit time of 0.5, being at 4.5 s gives a point at 5 s, and
        // at 5.5 s it gives 7 s. A fresh state may leave at the very point it was entered.
        if (rt.fresh ? point < from - kEps : point <= from + kEps) point += len;
      } else {
        // Once the point has passed, the move is due at once when its conditions come true.
        point = std::max(from, static_cast<double>(t.exitTime) * len);
      }
      // Strictly earlier, so of two moves due at the same time the one listed first is taken.
      if (point < exitAt) {
        exitAt = point;
        exit = &t;
      }
    }

    if (exit && exitAt <= to + kEps) {
      if (!FireEvents(layer, *s, from, exitAt, rt.fresh, generation)) return;
      // Converts clip time back to frame time. At rate 2, reaching an exit 1 s ahead costs 0.5 s,
      // so a 0.8 s frame leaves 0.3 s for the next state.
      remaining = std::max(0.0, remaining - (exitAt - from) / rate);
      ConsumeTriggers(*exit);
      Enter(layer, controller_->layers[layer].FindState(exit->destination), exit->offset);
      continue;
    }
    if (!FireEvents(layer, *s, from, to, rt.fresh, generation)) return;
    layers_[layer].time = to;
    layers_[layer].fresh = false;
    return;
  }
}

bool Animator::FireEvents(size_t layer, const AnimatorState& state, double from, double to, bool includeFrom,
                          unsigned long long generation) {
  struct Due {
    double at;
    size_t index;
  };
  std::vector<Due> due;
  const double len = state.length;
  auto inWindow = [&](double at) {
    // The start counts only for a fresh state: otherwise the previous window, which includes its
    // end, already fired what lies there.
    return (includeFrom ? at >= from - kEps : at > from + kEps) && at <= to + kEps;
  };
  for (size_t i = 0; i < state.events.size() && due.size() < kMaxEventsPerFrame; ++i) {
    const double e = state.events[i].time;
    if (!state.loop || len <= 0) {
      if (inWindow(e)) due.push_back({e, i});
      continue;
    }
    // Starts at or before the window so that no occurrence is missed. An event at 0.5 s of a 2 s
    // loop, with a window from 4 to 7, starts at 2.5, which is skipped, then fires at 4.5 and 6.5.
    double k = std::max(0.0, std::floor((from - kEps - e) / len));
    for (double at = e + k * len; at <= to + kEps && due.size() < kMaxEventsPerFrame; k += 1, at = e + k * len) {
      if (inWindow(at)) due.push_back({at, i});
    }
  }
  // Events were gathered one by one, so their loop occurrences must be merged by time; ties keep
  // the clip's order.
  std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.at < b.at; });

  Ref<Animator> self(this);
  for (const auto& d : due) {
    // The clock moves to the event first, so a handler that asks for the time sees the event's
    // own. The max keeps it from stepping back within the tolerance.
    layers_[layer].time = std::max(layers_[layer].time, d.at);
    layers_[layer].fresh = false;
    // Copied: a receiver may swap the controller while handling it.
    AnimationEvent e = state.events[d.index];
    Dispatch(e);
    // False tells AdvanceLayer to stop without writing the time, which may now belong to another
    // state.
    if (!self || generation_ != generation || !isActiveAndEnabled()) return false;
  }
  return true;
}

void Animator::Dispatch(const AnimationEvent& e) {
  eventFired.Invoke(e);
  // Every receiver gets the event, even after one has handled it. Listeners of eventFired do not
  // count as handling it.
  bool handled = false;
  for (auto* receiver : gameObject()->GetComponents<IAnimationEventReceiver>()) {
    if (receiver->OnAnimationEvent(e)) handled = true;
  }
  if (!handled) {
    // The prefix keeps these keys apart from parameter names, which share the set of names already
    // warned of.
    std::string key = "event:" + e.functionName;
    if (!warned_.count(key)) {
      warned_.insert(key);
      Log::Warning("AnimationEvent '" + e.functionName + "' on '" + gameObject()->name + "' has no receiver");
    }
  }
}

}  // namespace engine
