// A children's game must not strobe: no large area of the screen may flash
// more than three times in any second. The meter itself on made-up
// pictures, then the real game in a window (under xvfb-run) through a burst
// of wrong keys and a boss fight, every drawn frame measured.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/platform/ChildProcess.h"
#include "engine/platform/Image.h"
#include "engine/render/FlashMeter.h"
#include "engine/render/Window.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// A plain grey picture, with an optional patch of another grey in the top left corner. The default
// patch size of 0 leaves the picture uniform.
engine::platform::Image Picture(int w, int h, std::uint8_t grey, int patchW = 0, int patchH = 0, std::uint8_t patch = 0) {
  engine::platform::Image img;
  img.width = w;
  img.height = h;
  // Fills every byte with 255 so that alpha is already opaque; the loop below then writes only
  // red, green and blue.
  img.rgba.assign(static_cast<size_t>(w) * h * 4, 255);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t v = x < patchW && y < patchH ? patch : grey;
      std::uint8_t* p = img.rgba.data() + (static_cast<size_t>(y) * w + x) * 4;
      p[0] = p[1] = p[2] = v;
    }
  return img;
}

TEST(FlashMeter, CountsPairsOfLargeOpposingChangesWithinASecond) {
  struct Case {
    const char* name;
    // Half a cycle is one dark or one light stretch: 3 frames each way make a 6-frame cycle, or 10
    // Hz, and 15 frames make 2 Hz.
    int framesPerHalfCycle;  // at 60 frames a second
    std::uint8_t dark, light;
    bool smallPatchOnly;
    int expected;
  } cases[] = {
      {"black and white at 10 Hz", 3, 0, 255, false, 10},
      {"black and white at 2 Hz", 15, 0, 255, false, 2},
      {"a change too small to count", 3, 120, 128, false, 0},
      // A patch of a twentieth of a grid cell blinking is a small area.
      {"a small patch at 10 Hz", 3, 0, 255, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::FlashMeter meter;
    // Two seconds of frames, while the expected numbers are for one second: the 10 Hz case must
    // give 10, not the 20 of the whole run.
    for (int f = 0; f < 120; ++f) {
      // With 3 frames per half cycle, frames 0 to 2 are dark, 3 to 5 light and 6 dark again.
      bool on = (f / c.framesPerHalfCycle) % 2 == 1;
      // The patch covers 6 x 12 = 72 of 14400 pixels, half a percent of the picture, though it
      // swings from full black to full white.
      engine::platform::Image img = c.smallPatchOnly ? Picture(90, 160, 0, 6, 12, on ? c.light : c.dark)
                                                     : Picture(90, 160, on ? c.light : c.dark);
      meter.AddFrame(img, f / 60.0);
    }
    EXPECT_EQ(meter.maxFlashesPerSecond(), c.expected);
    EXPECT_EQ(meter.frames(), 120);
  }
}

class SafeFlashesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (auto xvfb = engine::platform::ChildProcess::FindProgram("xvfb-run")) {
      // The -a option lets xvfb-run find a free display number, so render tests running side by
      // side do not collide.
      prefix_ = xvfb->string() + " -a -s '-screen 0 1280x1024x24' env ASAN_OPTIONS=detect_leaks=0 ";
    } else if (!engine::Window::DisplayAvailable()) {
      GTEST_SKIP() << "no display and no xvfb-run: install xvfb to run the render tests";
    }
    if (!fs::exists(fs::path(GLYPHDASH_BIN_DIR) / "glyphdash")) FAIL() << "build the glyphdash target first";
    dir_ = fs::temp_directory_path() / ("glyphdash-flashes-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // TearDown also runs after a skip or failure in SetUp, when the folder may not have been named
    // yet.
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  // Runs the windowed game on a script; the last dump's "render" part.
  Json Run(const std::string& name, const std::string& script, int* code) {
    fs::path file = dir_ / (name + ".txt");
    std::ofstream(file) << script;
    // Each name gets its own data folder, so one case's saved progress cannot reach the next.
    // Errors go to a file to keep them out of the dumps on standard output; the next run
    // overwrites that file, so read Stderr() before starting another.
    std::string cmd = prefix_ + std::string(GLYPHDASH_BIN_DIR) + "/glyphdash --offline --seed 7 --data-dir " +
                      (dir_ / ("data-" + name)).string() + " --window 360x640 --script " + file.string() + " 2>" +
                      (dir_ / "stderr.txt").string();
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    // Leaves the code untouched, so the caller's starting value of -1 makes its check fail.
    if (!p) return {};
    std::array<char, 4096> buf{};
    // Reads to the end before pclose, since a game still writing to a full pipe would block and
    // never exit.
    for (size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) out.append(buf.data(), n);
    int status = pclose(p);
    *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    Json last;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      if (line.empty() || line[0] != '{') continue;
      // Parsing with exceptions off turns a broken line into a discarded value, which is skipped,
      // so the last readable dump wins.
      Json j = Json::parse(line, nullptr, false);
      if (!j.is_discarded()) last = j;
    }
    return last;
  }
  std::string Stderr() const {
    std::ifstream e(dir_ / "stderr.txt");
    std::string s((std::istreambuf_iterator<char>(e)), {});
    return s.size() > 2000 ? s.substr(s.size() - 2000) : s;
  }

  std::string prefix_;
  fs::path dir_;
};

TEST_F(SafeFlashesTest, ABurstOfWrongKeysAndABossFightStayUnderThreeFlashesASecond) {
  // Both scripts turn the meter on only once the scene is up, and dump last so that the figures
  // cover all the play before it.
  struct Case {
    const char* name;
    const char* script;
  } cases[] = {
      {"wrong keys",
       "until /menu/playInteractable true 20\n"
       "click Play\n"
       "until /race/started true 30\n"
       "measure-flashes on\n"
       // Twelve wrong keys a second, as a child mashing the keyboard.
       "type \"zqzqzqzqzqzqzqzqzqzqzqzqzqzqzqzqzqzq\" 12\n"
       "dump\n"},
      {"boss fight",
       "until /menu/playInteractable true 20\n"
       "load Boss\n"
       "until /scene \"Boss\" 5\n"
       "wait 1\n"
       "measure-flashes on\n"
       "type-sentence 12\n"
       "type-sentence 12 wrong 0,1\n"
       "type-sentence 12\n"
       "wait 3\n"
       "dump\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int code = -1;
    // The short name goes unquoted into a shell command as part of file paths, so the case name
    // with its space cannot be used.
    Json dump = Run(c.name[0] == 'w' ? "wrong" : "boss", c.script, &code);
    ASSERT_EQ(code, 0) << Stderr();
    Json flashes = dump["render"]["flashes"];
    // Looking up a missing key gives null instead of failing, so this catches a dump without flash
    // figures before they are read.
    ASSERT_TRUE(flashes.is_object()) << dump["render"].dump();
    // At 60 frames a second this is two seconds; without it, a run that drew almost nothing would
    // pass with a low peak.
    EXPECT_GE(flashes["frames"].get<int>(), 120) << "too short a run to judge";
    EXPECT_LE(flashes["maxPerSecond"].get<int>(), 3) << flashes.dump();
  }
}

}  // namespace
