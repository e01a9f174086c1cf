// Every screen the game can reach, looked at in the window at the three
// window sizes a family meets (a phone-shaped window, a landscape monitor,
// a small window): no two texts or buttons on top of each other, none
// leaving the window or spilling out of its box, every text at 4.5 : 1 or
// more against what lies behind it. The walk finds the menu's buttons by
// itself, so a screen added behind a new button is walked too.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/ChildProcess.h"
#include "engine/render/Window.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

class ScreenWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    if (auto xvfb = engine::platform::ChildProcess::FindProgram("xvfb-run")) {
      prefix_ = xvfb->string() + " -a -s '-screen 0 1280x1024x24' env ASAN_OPTIONS=detect_leaks=0 ";
    } else if (!engine::Window::DisplayAvailable()) {
      GTEST_SKIP() << "no display and no xvfb-run: install xvfb to run the render tests";
    }
    if (!fs::exists(fs::path(GLYPHDASH_BIN_DIR) / "glyphdash")) FAIL() << "build the glyphdash target first";
    dir_ = fs::temp_directory_path() / ("glyphdash-walk-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  // The audits of one windowed run, in order, each from a fresh data folder. Seed 3 makes the spinner land
  // on a topic, so the flow reaches a tournament race.
  std::vector<Json> Run(const std::string& name, const std::string& size, const std::string& script, int* code,
                        const std::string& env = "") {
    fs::path file = dir_ / (name + ".txt");
    std::ofstream(file) << script;
    std::string cmd = prefix_ + env + std::string(GLYPHDASH_BIN_DIR) + "/glyphdash --offline --seed 3 --data-dir " +
                      (dir_ / ("data-" + name + "-" + size)).string() + " --window " + size + " --script " +
                      file.string() + " 2>" + (dir_ / "stderr.txt").string();
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return {};
    std::array<char, 4096> buf{};
    for (size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) out.append(buf.data(), n);
    int status = pclose(p);
    *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::vector<Json> audits;
    dumps_.clear();
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      if (line.empty() || line[0] != '{') continue;
      Json j = Json::parse(line, nullptr, false);
      if (!j.is_discarded() && j["render"].contains("audit")) {
        audits.push_back(j["render"]["audit"]);
        dumps_.push_back(j);
      }
    }
    return audits;
  }
  std::string Stderr() const {
    std::ifstream e(dir_ / "stderr.txt");
    std::string s((std::istreambuf_iterator<char>(e)), {});
    return s.size() > 2000 ? s.substr(s.size() - 2000) : s;
  }
  void ExpectClean(const std::vector<Json>& audits, const std::string& size, size_t expected) {
    EXPECT_EQ(audits.size(), expected) << "screens audited at " << size;
    for (const Json& a : audits) {
      SCOPED_TRACE(size + " " + a["label"].get<std::string>());
      EXPECT_GT(a["items"].get<int>(), 0) << "nothing seen";
      for (const auto& f : a["findings"]) ADD_FAILURE() << f.get<std::string>();
    }
  }

  std::string prefix_;
  fs::path dir_;
  std::vector<Json> dumps_;  // the whole dumps of the last run's audits
};

// One test a window size, so that the three walks run side by side.
class ScreenWalkTest : public ScreenWalk, public ::testing::WithParamInterface<const char*> {};

constexpr const char* kMenu = "until /menu/playInteractable true 20\nwait 0.5\n";

// The game's way through: a warm-up with a wrong key, its result, the
// spinner, a tournament race, its question and a boss fight.
constexpr const char* kFlow =
    "key return\n"
    "until /race/started true 30\n"
    "type \"zq\" 8\n"
    "audit race-with-wrong-key\n"
    "dump\n"
    "type-sentence 14\n"
    "until /race/hasWon true 30\n"
    "wait 1.5\n"
    "audit results\n"
    "dump\n"
    "key return\n"
    "until /scene \"Menu\" 20\n"
    "until /menu/playInteractable true 20\n"
    // Fixed waits keep the frames, and so the spinner's draw, the same at
    // every size.
    "wait 8\n"
    "key return\n"
    "until /spinner/shown true 5\n"
    "until /spinner/resultShown true 30\n"
    "wait 0.5\n"
    "audit spinner-result\n"
    "dump\n"
    "key return\n"
    "until /race/started true 60\n"
    "type-sentence 14\n"
    "until /race/hasWon true 30\n"
    "wait 1\n"
    "key return\n"
    "until /question/shown true 20\n"
    "wait 0.5\n"
    "audit question\n"
    "dump\n"
    "key 1\n"
    "wait 1\n"
    "audit answered\n"
    "dump\n"
    "load Boss\n"
    "until /scene \"Boss\" 5\n"
    "wait 1.5\n"
    "audit boss-fight\n"
    "dump\n";

TEST_P(ScreenWalkTest, NothingOverlapsLeavesTheWindowOrReadsFaintlyOnAnyScreen) {
  const std::string size = GetParam();
  // The menu's buttons, as the game shows them at this size.
  int code = -1;
  std::vector<Json> first = Run("discover", size, std::string(kMenu) + "audit menu\ndump\n", &code);
  ASSERT_EQ(code, 0) << Stderr();
  ASSERT_EQ(first.size(), 1u);
  std::vector<std::string> buttons;
  for (const auto& b : first[0]["buttons"]) {
    std::string name = b.get<std::string>();
    // Play starts the flow walked below.
    if (name != "Play" && std::find(buttons.begin(), buttons.end(), name) == buttons.end()) buttons.push_back(name);
  }
  ASSERT_GE(buttons.size(), 4u) << first[0].dump();

  // Each button of the menu, and back (Escape, as a child would).
  std::string walk = std::string(kMenu) + "audit menu\ndump\n";
  for (const std::string& b : buttons)
    walk += "click \"" + b + "\"\nwait 0.6\naudit \"after " + b + "\"\ndump\nkey escape\nwait 0.4\n" + kMenu;
  std::vector<Json> audits = Run("walk", size, walk, &code);
  ASSERT_EQ(code, 0) << size << "\n" << Stderr();
  ExpectClean(audits, size, buttons.size() + 1);

  audits = Run("flow", size, std::string(kMenu) + kFlow, &code);
  ASSERT_EQ(code, 0) << size << "\n" << Stderr();
  ExpectClean(audits, size, 6);
}

// A phone-shaped window, a landscape monitor, a small window.
INSTANTIATE_TEST_SUITE_P(WindowSizes, ScreenWalkTest, ::testing::Values("540x960", "1280x720", "360x640"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return "w" + std::string(info.param);
                         });

// A child far down a long board (40th of 50) in the small window: the
// board opens on its row, and the rows in view overlap nothing.
TEST_F(ScreenWalk, ALongLeaderboardOpensOnThePlayersRowInASmallWindow) {
  // The game's local time made 13:00-13:59 whatever the machine's hour, so
  // the generated players' scores are known: half their targets.
  const std::time_t now = std::time(nullptr);
  const std::tm utc = *std::gmtime(&now);
  const int offset = 13 - utc.tm_hour;  // -10 to 13: an Etc/GMT zone exists for each
  const std::string zone = std::string("Etc/GMT") + (offset > 0 ? "-" : "+") + std::to_string(std::abs(offset));
  const std::time_t local = now + offset * 3600;
  char date[16];
  std::strftime(date, sizeof date, "%m/%d/%Y", std::gmtime(&local));
  Json players = Json::array();
  for (int i = 0; i < 50; ++i)  // shown 500, 490, ...; the lowest leaves
    players.push_back({{"username", "Racer" + std::to_string(i)},
                       {"score", 0.0},
                       {"targetScore", 2 * (500 - 10 * i)},
                       {"scoreWithFinalPush", 0.0}});
  const fs::path data = dir_ / "data-long-board-360x640";
  fs::create_directories(data);
  std::ofstream(data / "glyphdash-tournamentleaderboarddata")
      << Json{{"date", date}, {"hasClaimed", false}, {"usernamesAndScores", players}}.dump();
  // 115 points: between the 39th (120) and the 40th (110).
  std::ofstream(data / "glyphdash-playerdata")
      << Json{{"username", "Sam"}, {"usernameAndScore", {{"username", "Sam"}, {"score", 115.0}}}}.dump();
  int code = -1;
  std::vector<Json> audits =
      Run("long-board", "360x640", std::string(kMenu) + "click Leaderboard\nwait 15\naudit long-board\ndump\n", &code,
          "env TZ=" + zone + " ");
  ASSERT_EQ(code, 0) << Stderr();
  ExpectClean(audits, "360x640", 1);
  ASSERT_EQ(dumps_.size(), 1u);
  const Json& board = dumps_[0]["leaderboard"];
  ASSERT_EQ(board["rows"].size(), 50u);
  EXPECT_EQ(board["rows"][39]["username"], "Sam");
  const Json& inView = board["inView"];
  EXPECT_EQ(inView.size(), 20u) << inView.dump();
  EXPECT_NE(std::find(inView.begin(), inView.end(), Json(40)), inView.end()) << "the player's row is in view";
}

}  // namespace
