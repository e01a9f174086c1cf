// The offline edition played end to end by the real glyphdash binary: from a
// fresh data folder through the warm-up and a whole tournament back to the
// menu, and a second start that finds the first one's progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/TestWorld.h"

namespace {

using Json = nlohmann::json;

struct GameRun {
  int code = -1;
  std::string out;
  std::string err;
  // The last `dump` of the script, or null.
  Json LastDump() const {
    Json last;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      if (line.empty() || line[0] != '{') continue;
      Json j = Json::parse(line, nullptr, false);
      if (!j.is_discarded()) last = j;
    }
    return last;
  }
  int Count(const std::string& part) const {
    int n = 0;
    for (size_t at = err.find(part); at != std::string::npos; at = err.find(part, at + 1)) ++n;
    return n;
  }
};

// Runs glyphdash on a data folder; script empty runs without --script.
GameRun Glyphdash(const std::filesystem::path& dataDir, const std::string& script, const std::string& args) {
  auto dir = testing_support::MakeTempDir("run");
  std::string cmd = std::string(GLYPHDASH_BIN_DIR) + "/glyphdash --headless --offline --data-dir " + dataDir.string() +
                    " " + args;
  if (!script.empty()) {
    std::ofstream(dir / "script.txt") << script;
    cmd += " --script " + (dir / "script.txt").string();
  }
  cmd += " 2> " + (dir / "stderr.txt").string();
  GameRun r;
  FILE* p = popen(cmd.c_str(), "r");
  std::array<char, 4096> buf{};
  for (size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) r.out.append(buf.data(), n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream e(dir / "stderr.txt");
  r.err.assign(std::istreambuf_iterator<char>(e), {});
  std::filesystem::remove_all(dir);
  return r;
}

class OfflineGame : public ::testing::Test {
 protected:
  void SetUp() override { data = testing_support::MakeTempDir("offline"); }
  void TearDown() override { std::filesystem::remove_all(data); }
  std::filesystem::path data;
};

TEST_F(OfflineGame, AWarmUpAndATournamentAreKeptForTheNextStart) {
  // --verbose: the autoplayer's lines are log lines, on the console only so.
  GameRun first = Glyphdash(data, "autoplay 1 6\ndump\n", "--seed 11 --verbose");
  ASSERT_EQ(first.code, 0) << first.err.substr(first.err.size() > 3000 ? first.err.size() - 3000 : 0);
  EXPECT_EQ(first.Count("autoplay: warm-up: "), 1);
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(first.Count("autoplay: race " + std::to_string(r) + "/4 "), 1) << r;
  EXPECT_EQ(first.Count("autoplay: tournament over: "), 1);
  Json end = first.LastDump();
  ASSERT_TRUE(end.is_object()) << first.out;
  EXPECT_EQ(end["scene"], "Menu");

  // What the first start earned: five races' speeds, XP by place and by
  // answer, and coins from the packed reward tables.
  Json player = end["player"]["data"];
  ASSERT_TRUE(player.is_object()) << end.dump();
  EXPECT_EQ(player["arrayOfWpm"].size(), 5u);
  EXPECT_EQ(player["listOfCPM"].size(), 5u);
  EXPECT_GE(player["xp"].get<int>(), 4 * (1 + 10) + 1) << "at least the last place and a right answer each race";
  int coins = std::stoi(end["menu"]["coinsText"].get<std::string>());
  EXPECT_GT(coins, 0);
  std::vector<std::string> sdk = end["analytics"]["sdk"];
  auto has = [&](const std::string& prefix) {
    return std::any_of(sdk.begin(), sdk.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
  };
  EXPECT_TRUE(has("progression:Complete:")) << end["analytics"].dump();

  // A second start on the same folder finds all of it at the menu.
  GameRun second = Glyphdash(data, "until /menu/playInteractable true 10\ndump\n", "--seed 11");
  ASSERT_EQ(second.code, 0) << second.err;
  Json menu = second.LastDump();
  ASSERT_TRUE(menu.is_object());
  for (const char* key : {"wpm", "cpm", "wpmHighest", "arrayOfWpm", "listOfCPM", "xp"}) {
    EXPECT_EQ(menu["player"]["data"][key], player[key]) << key;
  }
  EXPECT_EQ(menu["menu"]["coinsText"], end["menu"]["coinsText"]);
  EXPECT_EQ(menu["menu"]["levelText"], end["menu"]["levelText"]);
}

TEST_F(OfflineGame, WithoutAScriptTheGamePlaysItselfAndPrintsEveryRace) {
  GameRun demo = Glyphdash(data, "", "--seed 3");
  ASSERT_EQ(demo.code, 0) << demo.err.substr(demo.err.size() > 3000 ? demo.err.size() - 3000 : 0);
  std::istringstream lines(demo.out);
  std::vector<std::string> races;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("warm-up: ", 0) == 0 || line.rfind("race ", 0) == 0) races.push_back(line);
  }
  // One warm-up for the whole run: a boss fight the wheel sends it to goes
  // back through "splash", and the new menu goes on to the spinner.
  ASSERT_EQ(races.size(), 5u) << demo.out;
  EXPECT_EQ(races[0].rfind("warm-up: ", 0), 0u);
  for (size_t i = 1; i < races.size(); ++i) EXPECT_NE(races[i].rfind("warm-up: ", 0), 0u) << races[i];
  EXPECT_NE(races.back().find("race 4/4 "), std::string::npos);
  EXPECT_NE(demo.out.find("tournament over: "), std::string::npos);
  // The console keeps to warnings and errors; the game's commentary is in
  // the log file of the data folder.
  EXPECT_EQ(demo.Count("[info]"), 0) << demo.err.substr(0, 2000);
  std::ifstream log(data / "glyphdash.log");
  std::string logText((std::istreambuf_iterator<char>(log)), {});
  EXPECT_NE(logText.find("[info] "), std::string::npos);
}

TEST_F(OfflineGame, AnswerNeedsAQuestionAndAKnownButton) {
  GameRun bad = Glyphdash(data, "answer E\n", "");
  EXPECT_EQ(bad.code, 2);
  EXPECT_NE(bad.err.find("usage: answer A|B|C|D|right|wrong"), std::string::npos) << bad.err;
  GameRun none = Glyphdash(data, "until /menu/playInteractable true 10\nanswer right\n", "");
  EXPECT_EQ(none.code, 1);
  EXPECT_NE(none.err.find("answer: no question is shown"), std::string::npos) << none.err;
}

}  // namespace
