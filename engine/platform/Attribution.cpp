/*
 * Passes both static calls to one PlatformSlot typed with DesktopAttribution; Set gives up the
 * caller's ownership of the implementation.
 */
#include "engine/platform/Attribution.h"

#include "engine/platform/DesktopAttribution.h"
#include "engine/platform/PlatformSlot.h"

namespace engine::platform {

using Slot = PlatformSlot<Attribution, DesktopAttribution>;

Attribution& Attribution::Get() { return Slot::Get(); }
void Attribution::Set(std::unique_ptr<Attribution> implementation) { Slot::Set(std::move(implementation)); }

}  // namespace engine::platform
