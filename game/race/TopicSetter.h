#pragma once
#include <string>

#include "engine/core/MonoBehaviour.h"

namespace engine {
class Text;
}

// The race's caption: "Topic - Animals: Cats", or "Warm Up".
class TopicSetter : public engine::MonoBehaviour {
 public:
  engine::Text* topic = nullptr;  // this object's text when unset

  void Start() override;

  // "Topic - " + Topic + ": " + Subject, each with its first character in
  // upper case (an empty name stays empty).
  static std::string Caption(const std::string& topicName, const std::string& subjectName);
};
