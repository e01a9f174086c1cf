// The real game in a window: the race after a few typed letters, read back
// from the screen. Runs under xvfb-run when it is installed (or on the
// desktop's display), and says it was skipped when neither is there.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/core/Files.h"
#include "engine/core/Text.h"
#include "engine/platform/ChildProcess.h"
#include "engine/platform/Image.h"
#include "engine/render/Window.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// From a fresh data folder: the menu, Play, the warm-up race under way.
constexpr const char* kToTheRace =
    "until /menu/playInteractable true 20\n"
    "click Play\n"
    "until /race/started true 30\n";

struct GameRun {
  int code = -1;
  std::string out;
};

GameRun Glyphdash(const std::string& prefix, const fs::path& data, const fs::path& script, const std::string& args) {
  std::string cmd = prefix + std::string(GLYPHDASH_BIN_DIR) + "/glyphdash --offline --seed 7 --data-dir " +
                    data.string() + " --script " + script.string() + " " + args + " 2>" +
                    (script.parent_path() / "stderr.txt").string();
  GameRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  for (size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) r.out.append(buf.data(), n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

Json LastDump(const std::string& out) {
  Json last;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] != '{') continue;
    Json j = Json::parse(line, nullptr, false);
    if (!j.is_discarded()) last = j;
  }
  return last;
}

struct Colours {
  long green = 0;
  bool uniform = true;
};

// Pixels of the floor text's rich-text green in rows [y0, y1): nearly pure
// green, unlike the paler green of the letter blocks, the grass and the
// "GO!" sign.
Colours Count(const engine::platform::Image& img, int y0, int y1) {
  Colours c;
  const std::uint8_t* first = img.rgba.data();
  for (int y = y0; y < y1; ++y) {
    for (int x = 0; x < img.width; ++x) {
      const std::uint8_t* p = img.rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(img.width) + x) * 4;
      if (p[0] != first[0] || p[1] != first[1] || p[2] != first[2]) c.uniform = false;
      if (p[1] > 150 && p[0] < 70 && p[2] < 70) ++c.green;
    }
  }
  return c;
}

class RaceRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (auto xvfb = engine::platform::ChildProcess::FindProgram("xvfb-run")) {
      // The GL driver keeps a few allocations until exit that the leak
      // checker cannot name; the sanitizers still check every access.
      prefix_ = xvfb->string() + " -a -s '-screen 0 1080x1920x24' env ASAN_OPTIONS=detect_leaks=0 ";
    } else if (!engine::Window::DisplayAvailable()) {
      GTEST_SKIP() << "no display and no xvfb-run: install xvfb to run the render tests";
    }
    if (!fs::exists(fs::path(GLYPHDASH_BIN_DIR) / "glyphdash")) FAIL() << "build the glyphdash target first";
    dir_ = fs::temp_directory_path() / ("glyphdash-race-render-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!dir_.empty() && !std::getenv("GLYPHDASH_RENDER_SHOTS")) fs::remove_all(dir_);
  }
  fs::path Script(const std::string& name, const std::string& text) {
    fs::path p = dir_ / name;
    std::ofstream(p) << text;
    return p;
  }
  std::string Stderr() const {
    std::ifstream e(dir_ / "stderr.txt");
    std::string s((std::istreambuf_iterator<char>(e)), {});
    return s.size() > 2000 ? s.substr(s.size() - 2000) : s;
  }
  engine::platform::Image Picture(const std::string& name) {
    auto bytes = engine::ReadFile(dir_ / name);
    if (!bytes) return {};
    auto img = engine::platform::DecodeImage(*bytes);
    return img ? *img : engine::platform::Image{};
  }

  std::string prefix_;
  fs::path dir_;
};

TEST_F(RaceRenderTest, TheTypedLettersOfTheFloorTextAreGreen) {
  // The same seed gives the same warm-up sentence: learn it headless first.
  GameRun learn =
      Glyphdash("", dir_ / "data-headless", Script("learn.txt", std::string(kToTheRace) + "dump\n"), "--headless");
  ASSERT_EQ(learn.code, 0) << Stderr();
  const std::string sentence = LastDump(learn.out)["race"]["sentence"].get<std::string>();
  auto letters = engine::text::CodePoints(engine::text::ToLower(sentence));
  ASSERT_GE(letters.size(), 4u) << sentence;
  std::string typed;
  for (size_t i = 0; i < 4; ++i) typed += letters[i];

  std::string script = std::string(kToTheRace) + "screenshot " + (dir_ / "before.png").string() + "\n" + "type \"" +
                       typed + "\"\n" + "screenshot " + (dir_ / "after.png").string() + "\n" + "dump\nquit\n";
  GameRun shown = Glyphdash(prefix_, dir_ / "data-window", Script("show.txt", script), "--window 540x960");
  ASSERT_EQ(shown.code, 0) << Stderr();
  Json race = LastDump(shown.out)["race"];
  ASSERT_EQ(race["sentence"], sentence) << "the windowed game must play as the headless one";
  ASSERT_EQ(race["letterIndex"], 4) << race.dump();

  engine::platform::Image before = Picture("before.png"), after = Picture("after.png");
  ASSERT_EQ(after.width, 540);
  ASSERT_EQ(after.height, 960);
  // The keyboard covers the lowest 700 of 1920 rows; the track is above it.
  const int keyboardTop = after.height - after.height * 700 / 1920;
  Colours was = Count(before, 0, keyboardTop), is = Count(after, 0, keyboardTop);
  EXPECT_FALSE(is.uniform) << "the picture is blank";
  // Before typing no letter is green; after, the typed ones at the bear's
  // feet are (the rest of the typed part runs under the keyboard).
  EXPECT_LT(was.green, 20);
  EXPECT_GT(is.green, 40) << "the typed letters are not drawn green";
}

}  // namespace
