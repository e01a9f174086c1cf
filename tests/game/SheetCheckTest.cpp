/*
 * Runs the command-line sheet tool as a separate process on sheets written to the test's data
 * directory, and holds its verdict against that of the game's own loader. Sheet text goes through
 * Write to a file, through Check or Tool to the shell, and comes back as the exit code and both
 * output streams. Refusals are expected on the error stream with exit code 1, warnings and
 * acceptance on standard output with exit code 0. Refused, packed and mended sheets are also given
 * to APIManager, so the tool and the game cannot drift apart unnoticed.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Files.h"
#include "game/content/PackedAssets.h"
#include "tests/game/ContentTestSupport.h"
#include "tests/support/TestWorld.h"

namespace {

using content_test::kHeader;
using content_test::Row;
using content_test::Sheet;

// The exit code stays -1 when the process did not end by a normal exit, for example when a signal
// killed it, so it matches neither 0 nor 1.
struct ToolRun {
  int exitCode = -1;
  std::string out, err;
};

class SheetCheckTest : public testing_support::WorldTest {
 protected:
  // Settings are reached through static calls and would outlast the test's world, so they are
  // cleared here.
  void TearDown() override {
    engine::Settings::Clear();
    WorldTest::TearDown();
  }
  ToolRun Check(const std::string& file, const std::vector<std::string>& extra = {}) {
    return Tool("check", file, extra);
  }
  // The file and the extra arguments are wrapped in single quotes so that spaces survive the
  // shell; they must not contain a single quote themselves. Each run overwrites the same two
  // capture files, so a result has to be read before the next run, as happens here.
  ToolRun Tool(const std::string& subcommand, const std::string& file, const std::vector<std::string>& extra = {}) {
    std::string command =
        std::string("'") + GLYPHDASH_BIN_DIR + "/glyphdash-tool' sheet " + subcommand + " '" + file + "'";
    for (const auto& a : extra) command += " '" + a + "'";
    command += " >'" + (dataDir / "out").string() + "' 2>'" + (dataDir / "err").string() + "'";
    int status = std::system(command.c_str());
    ToolRun r;
    // std::system returns a wait status, not the exit code: on Linux an exit with 1 arrives as
    // 256. WEXITSTATUS has a meaning only once WIFEXITED holds.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = engine::ReadFile(dataDir / "out").value_or("");
    r.err = engine::ReadFile(dataDir / "err").value_or("");
    return r;
  }
  // Returns the path exactly as the tool will receive it, because the expected messages begin with
  // that same text.
  std::string Write(const std::string& name, const std::string& text) {
    auto path = dataDir / name;
    engine::WriteFileAtomic(path, text);
    return path.string();
  }
};

TEST_F(SheetCheckTest, RefusesWhatTheGameRefusesWithTheLineAndTheReason) {
  struct Case {
    std::string name;
    std::string text;
    std::string expected;
  };
  // The ten regular columns and then one of them again as an eleventh.
  std::vector<std::string> twice = kHeader;
  twice.push_back("subject");
  const std::vector<Case> cases = {
      {"short row", Sheet({kHeader, Row("Space", "Moon", "m1"), {"Space", "Moon", "m2"}}),
       ":3: error: the row has 3 fields, fewer than the header's 10"},
      {"final line break", Sheet({kHeader, Row("Space", "Moon", "m1")}) + "\r\n",
       ":3: error: the text ends with a line break"},
      {"duplicate column", Sheet({twice, Row("Space", "Moon", "m1")}),
       ":1: error: the column \"subject\" occurs twice"},
      {"header name",
       Sheet({{"Topic", "subject", "sentence", "question", "answerA", "answerB", "answerC", "answerD", "correctAnswer",
               "bossWords"},
              Row("Space", "Moon", "m1")}),
       ":1: error: the header lacks the column \"topic\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = Write("sheet.tsv", c.text);
    ToolRun r = Check(file);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(file + c.expected), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("refused"), std::string::npos);
    // The game refuses it too.
    APIManager* api = content_test::MakeApiManager(*world);
    EXPECT_FALSE(api->SetUpSentenceData(c.text, nullptr));
    // Each case gets a manager of its own, so nothing of one refused sheet reaches the next.
    world->Destroy(api->gameObject());
  }
  ToolRun missing = Check((dataDir / "none.tsv").string());
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("cannot read the file"), std::string::npos);
}

TEST_F(SheetCheckTest, WarnsOfWhatMakesAPoorGame) {
  // Field 8, counted from 0, is correctAnswer in the column order spelled out in the "header name"
  // case above.
  std::vector<std::string> unanswerable = Row("Space", "Moon", "m1", "sun");
  unanswerable[8] = "the Moon";
  const std::string file = Write(
      "poor.tsv",
      Sheet({kHeader, Row("Animals", "Cats", "c1", "cat"), Row("Animals", "Cats", "c2"), Row("Animals", "Dogs", "d1"),
             Row("Animals", "Dogs", "d2"), Row("Animals", "Dogs", "d3"), Row("Animals", "Dogs", "d4"),
             Row("Animals", "Cats", "c3"), Row("Animals", "Cats", "c4"), unanswerable, Row("Oceans", "Whales", "w1")}));
  ToolRun r = Check(file, {"--sections", "4"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  for (const std::string& expected : {
           file + ":4: warning: subject \"Dogs\" is the last of topic \"Animals\": random draws never pick it",
           file + ":10: warning: the correct answer \"the Moon\" is none of the texts the answer buttons send",
           file + ":10: warning: topic \"Space\", subject \"Moon\" has 1 row, fewer than the 4 races",
           file + ":11: warning: topic \"Oceans\" has no boss words",
           file + ":11: warning: topic \"Oceans\" is the last topic: random draws",
           file + ": warning: 3 topics, fewer than the wheel's 4 sections",
           file + ": accepted: 3 topics, 4 subjects, 10 rows, 7 warnings",
       }) {
    EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;
  }
  // Cats has two rows before Dogs and two after; counted together they make the 4 that the races
  // need. The boss words of its first row alone serve the whole topic Animals.
  EXPECT_EQ(r.out.find("\"Cats\", fewer"), std::string::npos);
  EXPECT_EQ(r.out.find("\"Animals\" has no boss words"), std::string::npos);
}

// The sheet the offline edition packs: accepted with none of the warnings a
// sheet can avoid, and loaded by the game.
TEST_F(SheetCheckTest, ThePackedSheetPasses) {
  content_test::UsePackedAssets();
  const std::string file = PackedAssets::PathOf(APIManager::OFFLINE_SHEET_FILE).string();
  ASSERT_TRUE(std::filesystem::exists(file)) << file;
  ToolRun r = Check(file);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find(": accepted: "), std::string::npos) << r.out;
  // Warnings about the last topic or subject are not listed, since every sheet has a last one.
  for (const char* avoidable : {"fewer than the", "no boss words", "is empty", "none of the texts"}) {
    EXPECT_EQ(r.out.find(avoidable), std::string::npos) << avoidable << "\n" << r.out;
  }

  APIManager* api = content_test::MakeApiManager(*world, true);
  int ready = 0;
  // The listener must be in place before Load: no frame runs in between, so the content is
  // announced inside the call itself.
  api->OnSentenceReady.AddListener(this, [&] { ++ready; });
  api->Load();
  EXPECT_EQ(ready, 1);
  EXPECT_GE(api->GetTopicList().size(), 8u);
}

// What spreadsheet programs and editors save: refused by the check, which
// names `sheet fix`; the fixed sheet is the packed form and loads.
TEST_F(SheetCheckTest, FixWritesTheFormTheGameLoadsAndSaysWhatChanged) {
  const std::string packed = content_test::Sheet({kHeader, Row("Space", "Moon", "m1"), Row("Space", "Moon", "m2")});
  std::string saved = "\xEF\xBB\xBF";
  // The packed text has three lines and so two line breaks. With the two added at the end, that
  // makes the 4 line ends and the 2 removed breaks that the fix reports below.
  for (char c : packed) saved += c == '\n' ? std::string("\r\n") : std::string(1, c);
  saved += "\r\n\r\n";
  const std::string file = Write("saved.tsv", saved);
  ToolRun check = Check(file);
  EXPECT_EQ(check.exitCode, 1);
  EXPECT_NE(check.err.find("glyphdash-tool sheet fix " + file), std::string::npos) << check.err;

  const std::string out = (dataDir / "fixed.tsv").string();
  ToolRun fix = Tool("fix", file, {"-o", out});
  EXPECT_EQ(fix.exitCode, 0) << fix.err;
  for (const std::string& expected :
       {file + ": dropped the byte-order mark at the start", file + ": turned 4 \"\\r\\n\" line ends into \"\\n\"",
        file + ": removed 2 line breaks at the end (1 empty line)", out + ": written", out + ": accepted: "}) {
    EXPECT_NE(fix.out.find(expected), std::string::npos) << expected << "\n" << fix.out;
  }
  // Compared byte for byte, so the fix may change nothing beyond what it reported.
  EXPECT_EQ(engine::ReadFile(out).value_or(""), packed);
  EXPECT_EQ(engine::ReadFile(file).value_or(""), saved) << "-o leaves the original alone";
  APIManager* api = content_test::MakeApiManager(*world);
  EXPECT_TRUE(api->SetUpSentenceData(engine::ReadFile(out).value_or(""), nullptr));

  // Without -o the file itself is mended; a second fix has nothing to do.
  EXPECT_EQ(Tool("fix", file).exitCode, 0);
  EXPECT_EQ(engine::ReadFile(file).value_or(""), packed);
  // The file is already in the packed form, so the run must succeed without claiming a change.
  ToolRun again = Tool("fix", file);
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_NE(again.out.find("nothing to change"), std::string::npos) << again.out;

  // A sheet wrong inside is not the fix's to mend: no suggestion, and fix
  // still says it is refused.
  const std::string shortRow = Write("short.tsv", content_test::Sheet({kHeader, {"Space", "Moon", "m"}}) + "\r\n");
  // The line break at the end could be mended but the three-field row could not, so advising the
  // fix would not lead to an accepted sheet.
  ToolRun refused = Check(shortRow);
  EXPECT_EQ(refused.err.find("sheet fix"), std::string::npos) << refused.err;
  ToolRun stillRefused = Tool("fix", shortRow);
  EXPECT_EQ(stillRefused.exitCode, 1);
  EXPECT_NE(stillRefused.err.find(shortRow + ":2: error: the row has 3 fields"), std::string::npos) << stillRefused.err;
}

}  // namespace
