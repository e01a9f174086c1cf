#pragma once
#include <functional>
#include <string>

#include "engine/core/MonoBehaviour.h"

namespace engine {
class Text;
}

namespace Orvane::Common::UI {

// The confirmation before joining or leaving a group.
class GroupPopup : public engine::MonoBehaviour {
 public:
  engine::Text* groupNameText = nullptr;
  std::function<void()> callback;

  void SetData(const std::string& groupName, std::function<void()> action);
  void OnButtonPress();
  void Close();
};

}  // namespace Orvane::Common::UI
