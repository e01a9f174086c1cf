/*
 * Tests sharing, first with a recording and then with the desktop version, which copies the text
 * through an external clipboard program. Small shell scripts in scratch directories stand in for
 * those programs, and PATH is narrowed to such a directory so that tools installed on the machine
 * are not found. Results are read from the files the scripts write and from the log.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"
#include "engine/platform/DesktopShareSheet.h"
#include "engine/platform/RecordingShareSheet.h"
#include "tests/engine/PlatformTestSupport.h"

namespace engine::platform {
namespace {

class PlatformShareSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStatics();
    Log::ClearCapture();
  }
  void TearDown() override { ResetAllStatics(); }

  platform_test::ScratchDir dir;
  // Keeps the machine's own Wayland session from influencing which clipboard tool is chosen.
  platform_test::ScopedEnv noWayland{"WAYLAND_DISPLAY", std::nullopt};
};

TEST_F(PlatformShareSheetTest, RecordingSheetKeepsTitleAndText) {
  auto rec = std::make_unique<RecordingShareSheet>();
  // The service takes ownership below, so a plain pointer is kept for reading the recording.
  auto* recorder = rec.get();
  ShareSheet::Set(std::move(rec));
  ShareSheet::Get().Share("Orvane", "My referral code is\nAB12CD");
  ASSERT_EQ(recorder->shared.size(), 1u);
  EXPECT_EQ(recorder->shared[0], (RecordingShareSheet::Shared{"Orvane", "My referral code is\nAB12CD"}));
}

TEST_F(PlatformShareSheetTest, DesktopCopiesTheTextThroughTheClipboardToolsInput) {
  const auto out = dir.path() / "clipboard";
  const auto args = dir.path() / "args";
  // The script saves its arguments, each followed by a bar, and then its input. It names /bin/cat
  // in full because PATH will hold only the scratch directory.
  dir.AddProgram("xclip", "printf '%s|' \"$@\" > '" + args.string() + "'\nexec /bin/cat > '" + out.string() + "'\n");
  platform_test::ScopedEnv path("PATH", dir.path().string());
  // Full of shell syntax, which must reach the tool as plain text and not be expanded.
  const std::string text = "My referral code is\n$(rm -rf ~) `id` 'q' \"x\"";

  ShareSheet::Get().Share("Orvane", text);

  EXPECT_EQ(ReadFile(out), text);
  EXPECT_EQ(ReadFile(args), "-selection|clipboard|");
  EXPECT_TRUE(Log::Contains("Share: copied the text to the clipboard with xclip"));
  // The log may name the tool but must not contain the shared text.
  for (const auto& e : Log::Captured()) EXPECT_EQ(e.message.find("referral"), std::string::npos);
}

TEST_F(PlatformShareSheetTest, DesktopSaysSoWhenTheTextCouldNotBeCopied) {
  struct Case {
    std::string program;  // empty: no clipboard tool at all
    std::string body;
    std::string logged;
  };
  // The cases are a missing tool, a tool that exits with an error, and a script that kills its own
  // shell, which must be reported as a signal and not as an exit status.
  const std::vector<Case> cases = {
      {"", "", "Share: could not copy the text to the clipboard (no wl-copy, xclip or xsel installed)"},
      {"xsel", "exit 1\n", "Share: could not copy the text to the clipboard (xsel exited with status 1)"},
      {"xclip", "kill -9 $$\n", "Share: could not copy the text to the clipboard (xclip was stopped by signal 9)"},
  };
  for (const auto& c : cases) {
    platform_test::ScratchDir tools;
    if (!c.program.empty()) tools.AddProgram(c.program, c.body);
    platform_test::ScopedEnv path("PATH", tools.path().string());
    Log::ClearCapture();
    ShareSheet::Get().Share("Orvane", "My referral code is\nAB12CD");
    EXPECT_TRUE(Log::Contains(c.logged)) << c.logged;
  }
}

}  // namespace
}  // namespace engine::platform
