// The settings store and whole-file writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

class SettingsStore : public testing_support::WorldTest {};

// Nothing is saved by hand before the restart, so the setters and the shutdown must get the values
// to disk themselves. The defaults differ from the stored values, so a lost value can't pass as a
// kept one.
TEST_F(SettingsStore, ValuesSurviveARestartWithTheirKinds) {
  PlayerPrefs::SetInt("DAILYWARMUP", 0);
  PlayerPrefs::SetFloat("MUSIC", 0.5f);
  PlayerPrefs::SetFloat("SOUND", 1.0f);
  PlayerPrefs::SetString("deeplink", "shop/skins");
  Restart();
  EXPECT_EQ(PlayerPrefs::GetInt("DAILYWARMUP", 1), 0);
  EXPECT_EQ(PlayerPrefs::GetFloat("MUSIC"), 0.5f);
  EXPECT_EQ(PlayerPrefs::GetFloat("SOUND"), 1.0f) << "a whole float stays a float";
  EXPECT_EQ(PlayerPrefs::GetString("deeplink"), "shop/skins");
  // A getter of another kind gives its default.
  EXPECT_EQ(PlayerPrefs::GetInt("MUSIC", 7), 7);
  EXPECT_EQ(PlayerPrefs::GetString("DAILYWARMUP", "none"), "none");
  // The whole float is written as 1.0, not 1, which is how its kind survives the file.
  EXPECT_EQ(PlayerPrefs::ToJsonText(), R"({"DAILYWARMUP":0,"MUSIC":0.5,"SOUND":1.0,"deeplink":"shop/skins"})");
}

TEST_F(SettingsStore, DeleteKeyAndDeleteAllAreKeptOnDisk) {
  PlayerPrefs::SetInt("level_no", 3);
  PlayerPrefs::SetInt("bux_video", 1);
  PlayerPrefs::DeleteKey("level_no");
  // Restarting after each deletion makes the checks read what was stored, not what was still in
  // memory.
  Restart();
  EXPECT_FALSE(PlayerPrefs::HasKey("level_no"));
  EXPECT_TRUE(PlayerPrefs::HasKey("bux_video"));
  PlayerPrefs::DeleteAll();
  Restart();
  EXPECT_FALSE(PlayerPrefs::HasKey("bux_video"));
  EXPECT_EQ(PlayerPrefs::ToJsonText(), "{}");
}

TEST_F(SettingsStore, AnUnreadableFileStartsEmptyAndSaysSo) {
  // Puts broken JSON where the store keeps its file; the restart then has to cope with it.
  ASSERT_TRUE(WriteFileAtomic(dataDir / PlayerPrefs::FileName(), "{not json"));
  Restart();
  EXPECT_EQ(PlayerPrefs::GetInt("anything", 4), 4);
  EXPECT_TRUE(Log::Contains("is not readable", true));
}

TEST(AtomicWrite, CreatesFoldersAndReplacesWhole) {
  auto dir = testing_support::MakeTempDir("atomic");
  auto path = dir / "a" / "b" / "file.txt";
  ASSERT_TRUE(WriteFileAtomic(path, "first"));
  ASSERT_TRUE(WriteFileAtomic(path, "second"));
  EXPECT_EQ(ReadFile(path).value_or(""), "second");
  // Nothing but the file is left behind.
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(path.parent_path())) {
    (void)e;
    ++entries;
  }
  // A second entry would be a temporary file left over from one of the two writes.
  EXPECT_EQ(entries, 1);
  std::string error;
  // Folders can't be created under /proc, not even by root, so this write fails on any Linux
  // machine.
  EXPECT_FALSE(WriteFileAtomic("/proc/no-such-dir/x", "data", &error));
  EXPECT_NE(error.find("/proc/no-such-dir"), std::string::npos);
  std::filesystem::remove_all(dir);
}

// A child process rewrites the file without pause until it is killed, and the parent then checks
// that what is left is entirely one of the two contents.
TEST(AtomicWrite, KillingTheWriterLeavesTheOldFileOrTheNewNeverAMix) {
  auto dir = testing_support::MakeTempDir("kill");
  auto path = dir / "save.json";
  // Two large contents that differ everywhere, so a torn write would show.
  const std::string a(4 << 20, 'a'), b(4 << 20, 'b');
  ASSERT_TRUE(WriteFileAtomic(path, a));
  for (int round = 0; round < 8; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The file starts out as a, so the first write is b and at once changes the content.
      for (int i = 0;; ++i) WriteFileAtomic(path, i % 2 ? a : b);
      _exit(0);
    }
    // The delay grows from 5 ms to 54 ms over the eight rounds, so the kill lands at different
    // points of a write.
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + round * 7));
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is really gone, so nothing can still change the file while it is read.
    waitpid(child, &status, 0);
    auto got = ReadFile(path);
    ASSERT_TRUE(got);
    EXPECT_TRUE(*got == a || *got == b) << "torn file of " << got->size() << " bytes";
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
