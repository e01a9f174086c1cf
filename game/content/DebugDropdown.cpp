/*
 * Links two dropdowns to APIManager: picking a topic stores it and refills the subject list, and
 * picking a subject stores that and sets the flag for a direct choice. Start must run before
 * selections have an effect, since it registers both listeners.
 */
#include "game/content/DebugDropdown.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Dropdown.h"
#include "game/content/APIManager.h"

void DebugDropdown::Start() {
  if (subjectSelector) {
    subjectSelector->ClearOptions();
    subjectSelector->onValueChanged.AddListener(this, [this](int i) { OnSubjectChanged(i); });
  }
  if (topicSelector) topicSelector->onValueChanged.AddListener(this, [this](int i) { OnTopicChanged(i); });
}

void DebugDropdown::AddOptions(const std::vector<std::string>& options) {
  if (topicSelector) topicSelector->AddOptions(options);
}

void DebugDropdown::OnTopicChanged(int index) {
  if (!topicSelector || !subjectSelector) return;
  engine::Debug::Log(topicSelector->gameObject()->name);
  subjectSelector->ClearOptions();
  // The blank entry goes in before the checks below, so it stays first, at index 0, even when the
  // index is out of range or there is no APIManager to give subjects.
  subjectSelector->AddOptions(std::vector<std::string>{" "});
  if (index < 0 || index >= static_cast<int>(topicSelector->options.size())) return;
  const std::string topic = topicSelector->options[index].text;
  auto* api = APIManager::Instance;
  if (!api) return;
  api->topic = topic;
  subjectSelector->AddOptions(api->GetSubjectList(topic));
}

void DebugDropdown::OnSubjectChanged(int index) {
  if (!subjectSelector || index < 0 || index >= static_cast<int>(subjectSelector->options.size())) return;
  const std::string subject = subjectSelector->options[index].text;
  if (auto* api = APIManager::Instance) {
    api->subject = subject;
    // The blank first entry clears the choice.
    api->isDebugListSelected = subject != " ";
  }
  engine::Debug::Log("changed to: " + subject);
}
