#pragma once

namespace engine {

// How AddForce changes a body's velocity: Force and Acceleration act over
// the next physics step (Force divided by mass), Impulse and VelocityChange
// at once (Impulse divided by mass).
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

}  // namespace engine
