#pragma once
#include "engine/platform/ShareSheet.h"

namespace engine::platform {

// A desktop has no share sheet; the nearest thing is the clipboard. The text
// goes to wl-copy (under Wayland), xclip or xsel, whichever is installed,
// fed on standard input, and the log says whether it worked.
class DesktopShareSheet : public ShareSheet {
 public:
  void Share(const std::string& title, const std::string& text) override;
};

}  // namespace engine::platform
