#pragma once
#include <vector>

#include "engine/core/MonoBehaviour.h"

namespace engine {

class Toggle;

// At most one toggle of the group is on; unless allowSwitchOff, exactly one
// (the one on cannot be turned off by pressing it again).
class ToggleGroup : public MonoBehaviour {
 public:
  bool allowSwitchOff = false;

  void OnEnable() override;
  void Start() override;
  std::vector<Toggle*> ActiveToggles() const;
  Toggle* GetFirstActiveToggle() const;
  bool AnyTogglesOn() const;
  void SetAllTogglesOff(bool sendCallback = true);
  const std::vector<Toggle*>& toggles() const { return toggles_; }

 private:
  friend class Toggle;
  void RegisterToggle(Toggle* t);
  void UnregisterToggle(Toggle* t);
  // A toggle turned on: the others go off.
  void NotifyToggleOn(Toggle* t, bool sendCallback);
  // With no switch-off allowed, one toggle must be on.
  void EnsureValidState();

  std::vector<Toggle*> toggles_;
};

}  // namespace engine
