#include "engine/platform/DesktopShareSheet.h"

#include <chrono>
#include <cstdlib>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/ChildProcess.h"

namespace engine::platform {

namespace {

// A clipboard tool hands the text to its own background copy and exits at
// once; one that hangs (no display answering) is given up on.
constexpr std::chrono::milliseconds kToolTimeout{3000};

std::vector<std::vector<std::string>> ClipboardCommands() {
  std::vector<std::vector<std::string>> commands;
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (wayland && *wayland) commands.push_back({"wl-copy"});
  commands.push_back({"xclip", "-selection", "clipboard"});
  commands.push_back({"xsel", "--clipboard", "--input"});
  return commands;
}

}  // namespace

void DesktopShareSheet::Share(const std::string& /*title*/, const std::string& text) {
  // The text itself stays out of the log: it is the player's to share.
  for (const auto& command : ClipboardCommands()) {
    if (!ChildProcess::FindProgram(command.front())) continue;
    std::string error;
    auto status = ChildProcess::Run(command, text, kToolTimeout, &error);
    if (status && *status == 0) {
      Log::Info("Share: copied the text to the clipboard with " + command.front());
    } else if (status) {
      Log::Warning("Share: could not copy the text to the clipboard (" + command.front() + " exited with status " +
                   std::to_string(*status) + ")");
    } else {
      Log::Warning("Share: could not copy the text to the clipboard (" + error + ")");
    }
    return;
  }
  Log::Warning("Share: could not copy the text to the clipboard (no wl-copy, xclip or xsel installed)");
}

}  // namespace engine::platform
