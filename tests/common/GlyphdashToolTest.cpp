/*
 * Runs the built glyphdash-tool as a separate process and judges it by its exit code, its two
 * output streams and the files it leaves. Tool() builds a shell command, feeds the input from a
 * file and collects the results in a ToolRun. Encrypted files are prepared and checked with the
 * reference cipher, so the tool is not measured against itself.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "tests/common/McryptReference.h"
#include "tests/common/PersistenceFixture.h"

namespace {

using persistence_test::kPrefsPassPhrase;
using persistence_test::kTokenPassPhrase;

// An exitCode of -1 means the tool did not end by itself, for instance because a signal stopped
// it.
struct ToolRun {
  int exitCode = -1;
  std::string out, err;
};

class GlyphdashToolTest : public persistence_test::PersistenceTest {
 protected:
  void SetUp() override {
    PersistenceTest::SetUp();
    Write("settings.json", persistence_test::SettingsText());
  }

  // Runs the tool with args (each passed as one word) and stdin text.
  ToolRun Tool(const std::vector<std::string>& args, const std::string& input = "") {
    // Written even when the input is empty, so the tool meets the end of its input at once instead
    // of waiting on a terminal.
    Write("stdin", input);
    std::string command = std::string("'") + GLYPHDASH_BIN_DIR + "/glyphdash-tool'";
    // Single quotes keep spaces, braces and double quotes in one word; an argument must therefore
    // not contain a single quote itself.
    for (const auto& a : args) command += " '" + a + "'";
    command += " <'" + (dir / "stdin").string() + "' >'" + (dir / "stdout").string() + "' 2>'" +
               (dir / "stderr").string() + "'";
    int status = std::system(command.c_str());
    ToolRun r;
    // std::system gives a wait status rather than the exit code, so the code has to be taken out
    // of it.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Read("stdout");
    r.err = Read("stderr");
    return r;
  }
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  std::string SettingsPath() const { return Path("settings.json"); }

  std::mt19937 rng{17};
};

TEST_F(GlyphdashToolTest, DecryptReadsWhatTheIndependentEncoderWrote) {
  const std::string text = R"({"coins":15,"skin":"Bär 🐻"})";
  Write("user_prefs", mcrypt_reference::Encrypt(text, kPrefsPassPhrase, rng));
  // The pass phrase can be given directly or looked up in the settings by the kind of file; both
  // ways must print the same text, with no line break added.
  for (auto pass : {std::vector<std::string>{"--passphrase", kPrefsPassPhrase},
                    std::vector<std::string>{"--kind", "prefs", "--settings", SettingsPath()}}) {
    std::vector<std::string> args = {"savefile", "decrypt", Path("user_prefs")};
    args.insert(args.end(), pass.begin(), pass.end());
    ToolRun r = Tool(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, text);
  }
}

TEST_F(GlyphdashToolTest, EncryptWritesWhatTheIndependentDecoderReads) {
  const std::string text = R"({"refreshToken":"r-1","accessToken":"Grüße","isRegisteredUser":true})";
  ToolRun r = Tool({"savefile", "encrypt", Path("user_authentication_token"), "--kind", "token", "--settings",
                SettingsPath()},
               text);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(mcrypt_reference::Decrypt(Read("user_authentication_token"), kTokenPassPhrase), text);
}

TEST_F(GlyphdashToolTest, FilesThatDoNotDecodeExitWithOneLineOfReason) {
  std::string good = mcrypt_reference::Encrypt(R"({"coins":1})", kPrefsPassPhrase, rng);
  struct Case {
    const char* what;
    std::string contents;
    const char* reason;
  };
  // Each file passes the steps before the one it is meant to fail. The bytes ff ff, for example,
  // are encrypted with the right pass phrase, so they decrypt well and are refused only as text.
  const Case cases[] = {
      {"not Base64", R"({"coins":1})", "not Base64"},
      {"wrong pass phrase", mcrypt_reference::Encrypt(R"({"coins":1})", kTokenPassPhrase, rng), "does not decrypt"},
      {"truncated", good.substr(0, good.size() - 44), "cut off"},
      {"not UTF-8", mcrypt_reference::Encrypt("\xff\xff", kPrefsPassPhrase, rng), "not UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("user_prefs", c.contents);
    ToolRun r = Tool({"savefile", "decrypt", Path("user_prefs"), "--passphrase", kPrefsPassPhrase});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    // One line break means one line of reason, so a script can show the error stream as it is.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }

  // The byte c3 opens a two-byte UTF-8 character whose second byte is absent, so the input is
  // refused before it is encrypted.
  ToolRun r = Tool({"savefile", "encrypt", Path("user_prefs"), "--passphrase", kPrefsPassPhrase}, "\xc3");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("not UTF-8"), std::string::npos) << r.err;
}

TEST_F(GlyphdashToolTest, SavesListsDecodedFilesWithTokensMasked) {
  std::filesystem::create_directory(dir / "data");
  Write("data/user_prefs", mcrypt_reference::Encrypt(R"({"coins":15})", kPrefsPassPhrase, rng));
  Write("data/user_authentication_token",
        mcrypt_reference::Encrypt(R"({"refreshToken":"rt-SECRET","accessToken":"at-SECRET","isRegisteredUser":true})",
                                  kTokenPassPhrase, rng));
  Write("data/glyphdash-playerdata", R"({"playerName":"Ann","xp":40})");
  Write("data/glyphdash-bossdata.unreadable", "junk");

  ToolRun r = Tool({"--settings", SettingsPath(), "saves", "--data-dir", Path("data")});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find(R"(user_prefs (encrypted): {"coins":15})"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(R"("refreshToken":"<masked>","accessToken":"<masked>","isRegisteredUser":true)"),
            std::string::npos)
      << r.out;
  // Both tokens contain this word, so one search covers the two of them wherever they might be
  // printed.
  EXPECT_EQ(r.out.find("SECRET"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(R"(glyphdash-playerdata (plain): {"playerName":"Ann","xp":40})"), std::string::npos);
  EXPECT_NE(r.out.find("glyphdash-bossdata.unreadable"), std::string::npos);
}

}  // namespace
