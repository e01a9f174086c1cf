#pragma once
#include "engine/core/MonoBehaviour.h"

namespace engine {

// Clips everything below it to its rect, for drawing and for the pointer: an
// entry of a scroll list scrolled out of its viewport can't be pressed.
class RectMask2D : public MonoBehaviour {};

}  // namespace engine
