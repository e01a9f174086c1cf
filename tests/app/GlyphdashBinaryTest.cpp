// The real glyphdash binary, driven through a script on standard input.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/TestWorld.h"

namespace {

struct Result {
  int code;
  std::string out;
  std::string err;
};

// Feeds the script through standard input and gives every call a new data folder, removed at the
// end, so no run sees what another saved. The extra arguments go into the shell command unquoted,
// which lets one string carry several options.
Result RunGame(const std::string& script, const std::string& extraArgs = "") {
  auto dir = testing_support::MakeTempDir("bin");
  auto scriptFile = dir / "script.txt";
  std::ofstream(scriptFile) << script;
  auto errFile = dir / "stderr.txt";
  // Errors go to their own file, so that the captured output can be parsed as JSON without log
  // lines in it.
  std::string cmd = std::string(GLYPHDASH_BIN_DIR) + "/glyphdash --headless --script - --data-dir " +
                    (dir / "data").string() + " " + extraArgs + " < " + scriptFile.string() + " 2> " +
                    errFile.string();
  Result r{};
  FILE* p = popen(cmd.c_str(), "r");
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream e(errFile);
  r.err.assign(std::istreambuf_iterator<char>(e), {});
  std::filesystem::remove_all(dir);
  return r;
}

TEST(GlyphdashBinary, WaitThenDumpPrintsTheTimeToTheFrame) {
  auto r = RunGame("wait 1.5\ndump\n");
  ASSERT_EQ(r.code, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["time"], 1.5);
  // The headless clock moves 1/60 s per frame: 1.5 s times 60 is 90 frames.
  EXPECT_EQ(j["frame"], 90);
}

TEST(GlyphdashBinary, UnknownCommandExitsTwoNamingTheLine) {
  auto r = RunGame("wait 0.1\nwarp 9\n");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("script line 2"), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty()) << "standard output carries only dumps";
}

TEST(GlyphdashBinary, OpensOnTheSplashThenTheMenu) {
  auto r = RunGame("expect /scene \"splash\"\nuntil /scene \"Menu\" 3\nquit\n");
  EXPECT_EQ(r.code, 0) << r.err;
}

TEST(GlyphdashBinary, TheConsoleShowsEveryLogLineOnlyWhenVerbose) {
  // Both runs play the same script, so the verbose flag alone accounts for the difference in the
  // log.
  const std::string script = "until /scene \"Menu\" 3\nquit\n";
  auto quiet = RunGame(script, "--offline");
  ASSERT_EQ(quiet.code, 0) << quiet.err;
  EXPECT_EQ(quiet.err.find("[info]"), std::string::npos) << quiet.err.substr(0, 2000);
  auto verbose = RunGame(script, "--offline --verbose");
  ASSERT_EQ(verbose.code, 0) << verbose.err;
  EXPECT_NE(verbose.err.find("[info] "), std::string::npos);
}

TEST(GlyphdashBinary, ClockAndZoneOptionsAreChecked) {
  EXPECT_EQ(RunGame("quit\n", "--clock 2027-01-15T18:50:00 --tz Europe/Berlin").code, 0);
  auto bad = RunGame("quit\n", "--tz Mars/Olympus");
  EXPECT_EQ(bad.code, 2);
  EXPECT_NE(bad.err.find("unknown time zone"), std::string::npos);
  EXPECT_EQ(RunGame("quit\n", "--clock tomorrow").code, 2);
}

// At start the game makes its data folder for its own user only and removes
// what a save killed half-way left behind, nothing else.
TEST(GlyphdashBinary, TheDataFolderIsPrivateAndLeftoversOfAKilledSaveGoAtStart) {
  auto dir = testing_support::MakeTempDir("bin");
  // RunGame picks and deletes its own data folder, so this test, which inspects the folder
  // afterwards, starts the game itself.
  auto run = [&](const std::filesystem::path& data) {
    std::string cmd = std::string(GLYPHDASH_BIN_DIR) + "/glyphdash --headless --offline --script - --data-dir " +
                      data.string() + " > /dev/null 2>&1 <<< quit";
    // The here-string in the command is a bash feature and std::system uses plain sh, hence the
    // bash call. The result is the raw wait status, which is 0 only for a normal exit with code 0.
    return std::system(("bash -c '" + cmd + "'").c_str());
  };
  ASSERT_EQ(run(dir / "fresh" / "glyphdash"), 0);
  // The mask leaves out the special bits, so what is compared is read, write and execute for the
  // owner and nothing for anyone else.
  EXPECT_EQ(std::filesystem::status(dir / "fresh" / "glyphdash").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);

  std::filesystem::create_directories(dir / "data");
  // The two leftovers have the same ending and differ only in the name before it, so that name
  // must decide which one goes.
  std::ofstream(dir / "data" / "user_prefs.tmp.2147483000.ab") << "half a save";
  std::ofstream(dir / "data" / "notes.tmp.2147483000.ab") << "not the game's";
  ASSERT_EQ(run(dir / "data"), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "data" / "user_prefs.tmp.2147483000.ab"));
  EXPECT_TRUE(std::filesystem::exists(dir / "data" / "notes.tmp.2147483000.ab"));
  std::filesystem::remove_all(dir);
}

TEST(GlyphdashBinary, VersionAndHelp) {
  std::string bin = std::string(GLYPHDASH_BIN_DIR) + "/glyphdash";
  FILE* p = popen((bin + " --version").c_str(), "r");
  std::array<char, 256> buf{};
  // One read of up to 256 bytes is enough for the short version text, and the string takes its
  // length from the count read.
  std::string out(buf.data(), fread(buf.data(), 1, buf.size(), p));
  EXPECT_EQ(pclose(p), 0);
  // With position 0, rfind can match only at the very start, which makes this a prefix check.
  EXPECT_EQ(out.rfind("glyphdash ", 0), 0u) << out;
}

}  // namespace
