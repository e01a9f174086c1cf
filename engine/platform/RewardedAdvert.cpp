/*
 * Connects the class-wide Get and Set to a PlatformSlot that falls back to DesktopRewardedAdvert;
 * replacing an implementation destroys the previous one.
 */
#include "engine/platform/RewardedAdvert.h"

#include "engine/platform/DesktopRewardedAdvert.h"
#include "engine/platform/PlatformSlot.h"

namespace engine::platform {

using Slot = PlatformSlot<RewardedAdvert, DesktopRewardedAdvert>;

RewardedAdvert& RewardedAdvert::Get() { return Slot::Get(); }
void RewardedAdvert::Set(std::unique_ptr<RewardedAdvert> implementation) { Slot::Set(std::move(implementation)); }

}  // namespace engine::platform
