/*
 * Turns the icon by speed times frame time, which keeps its pace independent of the frame rate.
 */
#include "ui/shell/RotateLoadingIcon.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Orvane::Common::UI {

void RotateLoadingIcon::Update() {
  transform()->Rotate(engine::Vector3(0, 0, degreesPerSecond * engine::Time::deltaTime()));
}

}  // namespace Orvane::Common::UI
