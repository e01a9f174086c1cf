// The data folder as a whole: only the player's own user may read the save
// files and the sign-in, and what a killed save left behind is tidied away at
// start.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include "common/persistence/DataFolder.h"
#include "common/persistence/EncryptedFileManager.h"
#include "common/persistence/FileManager.h"
#include "engine/core/PlayerPrefs.h"
#include "tests/common/PersistenceFixture.h"

namespace {

using namespace Orvane::Common::PersistentStorage;
using persistence_test::kTokenPassPhrase;

unsigned ModeOf(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 07777;
  return st.st_mode & 0777;
}

class DataFolderTest : public persistence_test::PersistenceTest {
 protected:
  void SetUp() override {
    PersistenceTest::SetUp();
    oldMask = ::umask(022);  // a usual desktop's: files 0644 unless asked otherwise
  }
  void TearDown() override {
    ::umask(oldMask);
    PersistenceTest::TearDown();
  }
  mode_t oldMask = 0;
};

TEST_F(DataFolderTest, SaveFilesAndTheFolderMadeForThemAreTheOwnersOnly) {
  const auto folder = dir / "new" / "glyphdash";
  engine::Application::SetPersistentDataPath(folder);
  ASSERT_TRUE(DataFolder::Create());
  EXPECT_EQ(ModeOf(folder), 0700u);
  EXPECT_EQ(ModeOf(dir / "new"), 0700u);

  EXPECT_TRUE(EncryptedFileManager(kTokenPassPhrase).WriteToFile("user_authentication_token", R"({"a":1})"));
  EXPECT_TRUE(FileManager().WriteToFile("glyphdash-playerdata", "{}"));
  engine::PlayerPrefs::SetInt("MUSIC", 1);
  for (const char* name : {"user_authentication_token", "glyphdash-playerdata", "playerprefs.json"}) {
    EXPECT_EQ(ModeOf(folder / name), 0600u) << name;
  }

  // A folder the player named keeps its own permissions.
  std::filesystem::create_directory(dir / "shared");
  ::chmod((dir / "shared").c_str(), 0755);
  engine::Application::SetPersistentDataPath(dir / "shared");
  ASSERT_TRUE(DataFolder::Create());
  EXPECT_EQ(ModeOf(dir / "shared"), 0755u);
  EXPECT_TRUE(FileManager().WriteToFile("user_prefs", "x"));
  EXPECT_EQ(ModeOf(dir / "shared" / "user_prefs"), 0600u);
}

TEST_F(DataFolderTest, StaleTemporaryFilesOfTheGamesOwnFilesAreRemovedAtStart) {
  // A process id above any the system gives out is a writer long gone; the
  // parent of this test is one that is still running.
  const std::string gone = "2147483000", alive = std::to_string(::getppid()), self = std::to_string(::getpid());
  const std::vector<std::string> removed = {
      "user_prefs.tmp." + gone + ".a1b2c3",      "user_authentication_token.tmp." + gone + ".ff",
      "glyphdash-playerdata.tmp." + gone + ".1", "playerprefs.json.tmp." + gone + ".0",
      "glyphdash-pendingxp.tmp." + self + ".2",  // this process has written nothing yet
      "glyphdash-bossdata.tmp." + alive + ".3",  // made an hour ago: its writer's id is another's by now
  };
  const std::vector<std::string> kept = {
      "user_prefs",
      "glyphdash-challengesdata.tmp." + alive + ".4",  // another copy of the game may be renaming it now
      "notes.txt.tmp." + gone + ".5",                  // not the game's
      "user_prefs.tmp.x.5",                            // not a temporary file's name
      "user_prefs.unreadable.20270115T094501.000Z",
  };
  for (const auto& name : removed) Write(name, "half a save");
  for (const auto& name : kept) Write(name, "keep me");
  const auto hourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  std::filesystem::last_write_time(dir / removed.back(), hourAgo);

  EXPECT_EQ(DataFolder::RemoveLeftoverTemporaryFiles(), static_cast<int>(removed.size()));
  for (const auto& name : removed) EXPECT_FALSE(Has(name)) << name;
  for (const auto& name : kept) EXPECT_EQ(Read(name), "keep me") << name;
  EXPECT_EQ(DataFolder::RemoveLeftoverTemporaryFiles(), 0);
}

TEST_F(DataFolderTest, TemporaryFileNamesAreReadAsWriteFileAtomicMakesThem) {
  EXPECT_FALSE(engine::ParseTempFileName("user_prefs"));
  EXPECT_FALSE(engine::ParseTempFileName(".tmp.1.a"));
  EXPECT_FALSE(engine::ParseTempFileName("a.tmp.1"));
  EXPECT_FALSE(engine::ParseTempFileName("a.tmp.1.XYZ"));
  auto parsed = engine::ParseTempFileName("glyph.tmp.data.tmp.812.00beef");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->target, "glyph.tmp.data");
  EXPECT_EQ(parsed->pid, 812);
}

}  // namespace
