#pragma once
#include <string>

namespace engine {
class GameObject;
}

// A topic as the wheel shows it: its picture, its sound and, once the wheel
// is built, its section's icon object.
struct TopicAndIcon {
  std::string name;
  std::string icon;       // sprite name
  engine::GameObject* go = nullptr;
  std::string audioClip;  // sound name, played when the wheel stops on it
};
