#pragma once
#include <string>

#include "engine/core/Object.h"

namespace engine {

// A call placed at a set time of a clip. When the animator passes that time it
// calls the handler named `functionName` on the receivers of its object,
// with whichever parameter the handler takes.
struct AnimationEvent {
  float time = 0;  // seconds into the clip
  std::string functionName;
  std::string stringParameter;
  float floatParameter = 0;
  int intParameter = 0;
  Ref<Object> objectReferenceParameter;
};

}  // namespace engine
