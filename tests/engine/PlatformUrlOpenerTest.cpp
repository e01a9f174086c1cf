/*
 * Tests the checks that UrlOpener::OpenURL makes before it hands an address on, and what the
 * desktop opener then does with it. The first fixture installs a recording opener, so whatever
 * passes the checks can be read back from its list. The second installs the real DesktopUrlOpener
 * and points PATH at a scratch folder, where a shell script may play the part of xdg-open. Both
 * reset the statics and empty the captured log first, because the opener and the log are shared by
 * the whole process.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"
#include "engine/platform/DesktopUrlOpener.h"
#include "engine/platform/RecordingUrlOpener.h"
#include "tests/engine/PlatformTestSupport.h"

namespace engine::platform {
namespace {

class PlatformUrlOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes first because it puts the desktop opener back and would undo the Set below.
    ResetAllStatics();
    Log::ClearCapture();
    auto rec = std::make_unique<RecordingUrlOpener>();
    // Set takes ownership, so this plain pointer is the test's only way to the recorder. Don't use
    // it after another ResetAllStatics, which replaces the opener.
    recorder = rec.get();
    UrlOpener::Set(std::move(rec));
  }
  void TearDown() override { ResetAllStatics(); }

  RecordingUrlOpener* recorder = nullptr;
};

// Each refusal must return false, log its own reason and never reach the opener. The scheme is
// logged in lower case (FILE: gives "file"). An address with a good scheme can still be refused,
// for a control character or for having nothing usable after the scheme.
TEST_F(PlatformUrlOpenerTest, OtherSchemesAreRefusedAndLoggedByScheme) {
  struct Case {
    std::string url;
    std::string logged;
  };
  const std::vector<Case> cases = {
      {"file:///etc/passwd", "Refused to open an address with the scheme \"file\""},
      {"javascript:alert(document.cookie)", "Refused to open an address with the scheme \"javascript\""},
      {"intent://scan/#Intent;scheme=zxing;package=com.example;end",
       "Refused to open an address with the scheme \"intent\""},
      {"market://details?id=com.example", "Refused to open an address with the scheme \"market\""},
      {"FILE:/tmp/x", "Refused to open an address with the scheme \"file\""},
      {"www.example.com", "Refused to open an address without a scheme"},
      {"/etc/passwd", "Refused to open an address without a scheme"},
      {"--help", "Refused to open an address without a scheme"},
      {"", "Refused to open an empty address"},
      {"https://example.com/\nX-Injected: 1", "Refused to open an address with control characters"},
      {"https://", "Refused to open a malformed https address"},
      {"http:relative", "Refused to open a malformed http address"},
      {"mailto:", "Refused to open an empty mailto address"},
  };
  for (const auto& c : cases) {
    // Two cases expect the same "file" message, so a line left from an earlier case could make a
    // later one pass.
    Log::ClearCapture();
    EXPECT_FALSE(UrlOpener::OpenURL(c.url)) << c.url;
    EXPECT_TRUE(Log::Contains(c.logged)) << c.url;
  }
  // The recorder is not emptied between cases, so this one check covers the whole table.
  EXPECT_TRUE(recorder->opened.empty());
}

TEST_F(PlatformUrlOpenerTest, RefusalLogNamesOnlyTheScheme) {
  EXPECT_FALSE(UrlOpener::OpenURL("myapp://reset?token=s3cr3t-value"));
  ASSERT_FALSE(Log::Captured().empty());
  EXPECT_EQ(Log::Captured().back().message, "Refused to open an address with the scheme \"myapp\"");
  // Looks through every captured entry, not just the last, so the token can't slip out in an
  // earlier message either.
  for (const auto& e : Log::Captured()) EXPECT_EQ(e.message.find("s3cr3t"), std::string::npos);
}

// The scheme is matched without regard to case, yet the address goes on exactly as written,
// capitals and unescaped space included.
TEST_F(PlatformUrlOpenerTest, WebAndMailAddressesReachTheImplementationUnchanged) {
  const std::vector<std::string> urls = {
      "https://play.google.com/store/apps/details?id=com.example.game",
      "http://127.0.0.1:8080/privacy",
      "HTTPS://Example.com/About",
      "mailto:support@example.com?subject=Help%20please",
      "mailto:support@example.com?subject=Help please",
  };
  for (const auto& url : urls) EXPECT_TRUE(UrlOpener::OpenURL(url)) << url;
  EXPECT_EQ(recorder->opened, urls);
}

TEST_F(PlatformUrlOpenerTest, EveryNewWorldBringsBackTheDesktopOpener) {
  ResetAllStatics();
  // The cast gives null for any other kind of opener, the recorder from SetUp included.
  EXPECT_NE(dynamic_cast<DesktopUrlOpener*>(&UrlOpener::Get()), nullptr);
}

class PlatformDesktopUrlOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStatics();
    Log::ClearCapture();
  }
  platform_test::ScratchDir dir;
  // Gives the opener a display to find on machines that have none. The tests start at most a fake
  // xdg-open, so nothing connects to it.
  platform_test::ScopedEnv display{"DISPLAY", ":99"};
};

TEST_F(PlatformDesktopUrlOpenerTest, HandsTheAddressToXdgOpenAsOneArgument) {
  // Shell characters in the address must arrive as plain text: no shell may
  // read it on the way.
  const auto out = dir.path() / "argv";
  // The script prints each argument in brackets on its own line, so a split address would show as
  // several pairs. The .done file is made only after the output is complete, and WaitForFile waits
  // for it.
  dir.AddProgram("xdg-open", "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" + out.string() +
                                 "'\n: > '" + out.string() + ".done'\n");
  // Replaces PATH instead of adding to it, so an installed xdg-open can't be picked up.
  platform_test::ScopedEnv path("PATH", dir.path().string());
  const std::string url = "https://example.com/a?x=$(touch${IFS}/tmp/pwned)&y=`id`;z='q'|w";
  UrlOpener::Set(std::make_unique<DesktopUrlOpener>());

  EXPECT_TRUE(UrlOpener::OpenURL(url));
  auto seen = platform_test::WaitForFile(out);
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(*seen, "[" + url + "]\n");
  // The log has the address only up to the question mark; the query is left out.
  EXPECT_TRUE(Log::Contains("Opened https://example.com/a with xdg-open"));
}

TEST_F(PlatformDesktopUrlOpenerTest, MissingXdgOpenIsLogged) {
  platform_test::ScopedEnv path("PATH", dir.path().string());
  UrlOpener::Set(std::make_unique<DesktopUrlOpener>());
  // True means that the address passed the checks, not that a program was started. The failure
  // shows only in the log.
  EXPECT_TRUE(UrlOpener::OpenURL("mailto:kid@example.com"));
  EXPECT_TRUE(Log::Contains("Cannot open a mailto address: xdg-open is not installed"));
  for (const auto& e : Log::Captured()) EXPECT_EQ(e.message.find("kid@example.com"), std::string::npos);
}

TEST_F(PlatformDesktopUrlOpenerTest, NothingIsStartedWithoutADisplay) {
  const auto out = dir.path() / "argv";
  // The fake program is there to be found, which leaves the missing display as the only reason not
  // to start it.
  dir.AddProgram("xdg-open", ": > '" + out.string() + "'\n");
  platform_test::ScopedEnv path("PATH", dir.path().string());
  // Hides the fixture's value for this test. Locals go before fixture members, so the two restore
  // DISPLAY in the right order.
  platform_test::ScopedEnv noX("DISPLAY", std::nullopt);
  platform_test::ScopedEnv noWayland("WAYLAND_DISPLAY", std::nullopt);
  UrlOpener::Set(std::make_unique<DesktopUrlOpener>());
  EXPECT_TRUE(UrlOpener::OpenURL("https://example.com/"));
  EXPECT_TRUE(Log::Contains("No display to open https://example.com/ on"));
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
}  // namespace engine::platform
