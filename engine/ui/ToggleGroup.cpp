/*
 * Holds the registered toggles of a group and turns the rest off when one goes on. Toggles enter
 * and leave the list through their own enable, disable and SetGroup; the group acts on them
 * through Toggle::Set, which asks the group back. The list holds raw pointers, so a toggle has to
 * unregister before it is destroyed.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/ui/Toggle.h"

namespace engine {

void ToggleGroup::OnEnable() { EnsureValidState(); }
void ToggleGroup::Start() { EnsureValidState(); }

void ToggleGroup::RegisterToggle(Toggle* t) {
  if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) toggles_.push_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) { std::erase(toggles_, t); }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : toggles_) {
    if (t->isOn()) out.push_back(t);
  }
  return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
  for (Toggle* t : toggles_) {
    if (t->isOn()) return t;
  }
  return nullptr;
}

bool ToggleGroup::AnyTogglesOn() const { return GetFirstActiveToggle() != nullptr; }

void ToggleGroup::NotifyToggleOn(Toggle* on, bool sendCallback) {
  // A listener may disable or destroy toggles while we go through them.
  std::vector<Ref<Toggle>> others;
  for (Toggle* t : toggles_) {
    if (t != on) others.emplace_back(t);
  }
  for (auto& ref : others) {
    Toggle* t = ref.get();
    if (!t || !t->isOn()) continue;
    t->Set(false, sendCallback);
  }
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  bool old = allowSwitchOff;
  // Without this, Toggle::Set would find no toggle on after the last one went off and light it
  // again.
  allowSwitchOff = true;
  std::vector<Ref<Toggle>> all(toggles_.begin(), toggles_.end());
  for (auto& ref : all) {
    if (Toggle* t = ref.get()) t->Set(false, sendCallback);
  }
  allowSwitchOff = old;
}

void ToggleGroup::EnsureValidState() {
  if (!allowSwitchOff && !AnyTogglesOn() && !toggles_.empty()) {
    Toggle* first = toggles_.front();
    first->SetIsOn(true);
    NotifyToggleOn(first, true);
  }
  // Several toggles may have come on while the group was inactive, as Set skips it then. The
  // earliest registered one is kept.
  auto on = ActiveToggles();
  if (on.size() > 1) {
    Toggle* keep = on.front();
    for (Toggle* t : on) {
      if (t != keep) t->SetIsOn(false);
    }
  }
}

}  // namespace engine
