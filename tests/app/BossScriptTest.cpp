// Boss fights played by the real glyphdash binary through headless scripts:
// one beaten (the saved boss starts over), one lost (its health and the
// number of fights are kept for the next start).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/TestWorld.h"

namespace {

using Json = nlohmann::json;

// What one run of the game left behind. The code stays -1 when the process did not exit by itself,
// so a crash can never pass for exit code 0, 1 or 2.
struct BossRun {
  int code = -1;
  std::string out;
  std::string err;
  // Takes a line as a dump when it begins with a brace, so a dump has to fit on one line. The
  // false passed to parse makes bad JSON come back as a discarded value instead of an exception,
  // and the tests then notice it as a wrong number of dumps.
  std::vector<Json> Dumps() const {
    std::vector<Json> dumps;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      if (line.empty() || line[0] != '{') continue;
      Json j = Json::parse(line, nullptr, false);
      if (!j.is_discarded()) dumps.push_back(j);
    }
    return dumps;
  }
  // The end of the error output for failure messages. The size check keeps the unsigned
  // subtraction from wrapping: 4500 bytes start at 1500, 500 bytes start at 0.
  std::string Tail() const { return err.substr(err.size() > 3000 ? err.size() - 3000 : 0); }
};

// The caller owns dataDir and it outlives the call, so a second call with the same folder plays on
// from what the first one saved. The script and the error output live in a folder of their own
// that goes at the end. The fixed seed keeps the fights repeatable.
BossRun Glyphdash(const std::filesystem::path& dataDir, const std::string& script) {
  auto dir = testing_support::MakeTempDir("boss");
  // The unnamed stream closes at the end of this statement, so the script is on disk before the
  // shell starts the game.
  std::ofstream(dir / "script.txt") << script;
  std::string cmd = std::string(GLYPHDASH_BIN_DIR) + "/glyphdash --headless --offline --seed 7 --data-dir " +
                    dataDir.string() + " --script " + (dir / "script.txt").string() + " 2> " +
                    (dir / "stderr.txt").string();
  BossRun r;
  FILE* p = popen(cmd.c_str(), "r");
  std::array<char, 4096> buf{};
  // Reads to the end of the output before pclose, since a child with a full pipe would wait
  // forever. Errors go to a file, so there is no second pipe to drain.
  for (size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) r.out.append(buf.data(), n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream e(dir / "stderr.txt");
  r.err.assign(std::istreambuf_iterator<char>(e), {});
  std::filesystem::remove_all(dir);
  return r;
}

constexpr const char* kToTheBoss =
    "until /menu/playInteractable true 10\n"
    "load Boss\n"
    "until /scene \"Boss\" 3\n";

// Each test gets an empty data folder, so it begins without a saved boss, while the runs inside
// one test share it.
class BossScript : public ::testing::Test {
 protected:
  void SetUp() override { data = testing_support::MakeTempDir("boss-data"); }
  void TearDown() override { std::filesystem::remove_all(data); }
  std::filesystem::path data;
};

TEST_F(BossScript, TypingUntilTheBossIsBeatenResetsTheSavedBoss) {
  // The wait for one try comes first: without it, the later check for 0 tries would also pass if
  // the fight had never been counted.
  BossRun r = Glyphdash(data, std::string(kToTheBoss) +
                                  "until /player/boss/numberOfTries 1 1\n"
                                  "repeat type-sentence 12 until /boss/isEnemyDead true 120\n"
                                  "expect /player/boss/health 680\n"
                                  "expect /player/boss/numberOfTries 0\n"
                                  "until /boss/result/shown true 10\n"
                                  "expect /boss/result/win true\n"
                                  "expect /boss/result/coinsText \"0\"\n"
                                  "expect /boss/isUserDead false\n"
                                  "dump\n");
  ASSERT_EQ(r.code, 0) << r.Tail();
  auto dumps = r.Dumps();
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_LE(dumps[0]["boss"]["health"].get<double>(), 0);
  // The file, read by the next start.
  BossRun next = Glyphdash(data, "until /menu/playInteractable true 10\ndump\n");
  ASSERT_EQ(next.code, 0) << next.Tail();
  // This run stays in the menu on purpose. Entering the boss scene counts a fight, so the saved 0
  // would no longer be visible.
  EXPECT_EQ(next.Dumps().at(0)["player"]["boss"], (Json{{"health", 680.0}, {"numberOfTries", 0}}));
}

TEST_F(BossScript, LettingTheBossWinKeepsItsHealthAndTheFightsForTheNextStart) {
  // Two words hurt it, then the player stops typing.
  BossRun r = Glyphdash(data, std::string(kToTheBoss) +
                                  "type-sentence 12\n"
                                  "type-sentence 12\n"
                                  "until /boss/isUserDead true 150\n"
                                  "dump\n"
                                  "until /boss/result/shown false 1\n"
                                  "wait 2.1\n"
                                  "tap\n"
                                  "until /boss/result/shown true 2\n"
                                  "expect /boss/result/win false\n"
                                  "expect /boss/result/fightsText \"This is your 1st fight\"\n"
                                  "dump\n");
  ASSERT_EQ(r.code, 0) << r.Tail();
  auto dumps = r.Dumps();
  ASSERT_EQ(dumps.size(), 2u);
  double health = dumps[0]["boss"]["health"].get<double>();
  EXPECT_LT(health, 680);
  EXPECT_GT(health, 0);
  EXPECT_EQ(dumps[0]["boss"]["heartsLeft"], 0);
  EXPECT_EQ(dumps[0]["player"]["boss"]["health"], health);
  EXPECT_EQ(dumps[0]["player"]["boss"]["numberOfTries"], 1);
  EXPECT_EQ(dumps[1]["boss"]["result"]["healthText"],
            "You took off " + std::to_string(680 - static_cast<int>(health)) + " health");

  // The next start fights the same boss, and it is the second fight.
  BossRun next = Glyphdash(data, std::string(kToTheBoss) + "wait 0.1\ndump\n");
  ASSERT_EQ(next.code, 0) << next.Tail();
  Json boss = next.Dumps().at(0);
  EXPECT_EQ(boss["boss"]["health"], health);
  EXPECT_EQ(boss["player"]["boss"]["numberOfTries"], 2);
}

TEST_F(BossScript, RepeatNeedsACommandAndAConditionAndReportsATimeOut) {
  BossRun bad = Glyphdash(data, "repeat until /scene \"Menu\"\n");
  EXPECT_EQ(bad.code, 2);
  EXPECT_NE(bad.err.find("usage: repeat COMMAND... until PATH VALUE [SECONDS]"), std::string::npos) << bad.err;
  BossRun unknown = Glyphdash(data, "repeat warp 9 until /scene \"Menu\" 1\n");
  EXPECT_EQ(unknown.code, 2);
  // Waiting 0.5 s per run fills the 2 s limit after 4 runs, the count the message must give. A
  // condition not reached exits with 1, a script that cannot be understood with 2.
  BossRun late = Glyphdash(data, "repeat wait 0.5 until /scene \"Boss\" 2\n");
  EXPECT_EQ(late.code, 1);
  EXPECT_NE(late.err.find("repeat: /scene \"Boss\" not reached after 2 s and 4 runs"), std::string::npos) << late.err;
  BossRun met = Glyphdash(data, "repeat wait 0.5 until /scene \"Menu\" 5\nexpect /scene \"Menu\"\n");
  EXPECT_EQ(met.code, 0) << met.err;
}

}  // namespace
