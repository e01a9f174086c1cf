#pragma once
#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"

namespace engine {
class Dropdown;
}

// Developer lists to pick a topic and a subject directly; while a real
// subject is chosen, races use row 0 of it.
class DebugDropdown : public engine::MonoBehaviour {
 public:
  engine::Dropdown* topicSelector = nullptr;
  engine::Dropdown* subjectSelector = nullptr;

  void Start() override;
  // Adds topic names to the topic list (after each content load).
  void AddOptions(const std::vector<std::string>& options);
  void OnTopicChanged(int index);
  void OnSubjectChanged(int index);
};
