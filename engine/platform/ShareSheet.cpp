/*
 * Forwards the share sheet's static accessors to one platform slot, set up with the desktop type;
 * Set passes on ownership.
 */
#include "engine/platform/ShareSheet.h"

#include "engine/platform/DesktopShareSheet.h"
#include "engine/platform/PlatformSlot.h"

namespace engine::platform {

using Slot = PlatformSlot<ShareSheet, DesktopShareSheet>;

ShareSheet& ShareSheet::Get() { return Slot::Get(); }
void ShareSheet::Set(std::unique_ptr<ShareSheet> implementation) { Slot::Set(std::move(implementation)); }

}  // namespace engine::platform
