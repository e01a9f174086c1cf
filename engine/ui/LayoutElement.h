#pragma once
#include "engine/core/MonoBehaviour.h"

namespace engine {

// Overrides the sizes a layout group gives an object. A negative value
// leaves that size to the object's own content.
class LayoutElement : public MonoBehaviour {
 public:
  bool ignoreLayout = false;
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;
};

}  // namespace engine
