// The per-key record and the progress screen through the real glyphdash
// binary: a warm-up with two wrong keys, then the menu's "My progress".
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

struct ProgressRun {
  int code = -1;
  std::string out, err;
  Json LastDump() const {
    Json last;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line[0] == '{') last = Json::parse(line, nullptr, false);
    }
    return last;
  }
};

ProgressRun Glyphdash(const std::filesystem::path& dataDir, const std::string& script) {
  auto dir = testing_support::MakeTempDir("progress");
  std::ofstream(dir / "script.txt") << script;
  std::string cmd = std::string(GLYPHDASH_BIN_DIR) + "/glyphdash --headless --offline --seed 3 --data-dir " +
                    dataDir.string() + " --script " + (dir / "script.txt").string() + " 2> " +
                    (dir / "stderr.txt").string();
  ProgressRun r;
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

TEST(ProgressScript, AWarmUpWithTwoWrongKeysIsRecordedAndShownOnTheProgressScreen) {
  auto data = testing_support::MakeTempDir("progress-data");
  ProgressRun r = Glyphdash(data,
                    "until /menu/playInteractable true 10\n"
                    "click Play\n"
                    "until /race/started true 60\n"
                    "type-sentence 8 wrong 2,5\n"
                    "until /race/hasWon true 60\n"
                    "tap\n"
                    "until /menu/shown true 30\n"
                    "click Progress\n"
                    "until /progress/shown true 2\n"
                    "dump\n");
  ASSERT_EQ(r.code, 0) << r.err.substr(r.err.size() > 3000 ? r.err.size() - 3000 : 0);
  std::ifstream file(data / "glyphdash-racestats");
  Json saved = Json::parse(file, nullptr, false);
  ASSERT_TRUE(saved.is_object());
  ASSERT_EQ(saved["races"].size(), 1u);
  const Json& race = saved["races"][0];
  EXPECT_EQ(race["kind"], "race");
  const Json& keys = race["keys"];
  ASSERT_GT(keys.size(), 6u);
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(keys[i]["ok"], i != 2 && i != 5) << i;
  EXPECT_DOUBLE_EQ(race["accuracy"].get<double>(), 1.0 - 2.0 / static_cast<double>(keys.size()));

  Json progress = r.LastDump()["progress"];
  EXPECT_EQ(progress["races"], 1);
  EXPECT_EQ(progress["wpm"][0], race["wpm"]);
  // The letters missed first show red or orange, never the green of a key typed right.
  int letters = 0;
  for (size_t i : {2u, 5u}) {
    const std::string missed = keys[i]["c"].get<std::string>();
    if (missed.size() != 1 || missed[0] < 'a' || missed[0] > 'z') continue;
    ++letters;
    EXPECT_NE(progress["keyColours"][missed], "#38bf59") << missed;
  }
  EXPECT_GE(letters, 1) << "the seed's warm-up has no letter at 2 or 5";
  std::filesystem::remove_all(data);
}

}  // namespace
