// Saves killed at random points. A writer process saves the wallet again and
// again through the game's own save path (PrefsManager, encrypted
// "user_prefs", atomic file writes) and tells the test each save it finished;
// the test kills it with SIGKILL after a random time, then starts as the game
// does: removes the temporary files the killed write left and reads the
// wallet. The file must always be whole: the last finished save or the one
// that was under way, never a mix, never unreadable.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "common/persistence/DataFolder.h"
#include "common/persistence/FileManager.h"
#include "common/persistence/PrefsManager.h"
#include "engine/core/StaticReset.h"
#include "tests/common/McryptReference.h"
#include "tests/common/PersistenceFixture.h"

namespace {

using namespace Orvane::Common::PersistentStorage;
using persistence_test::kPrefsPassPhrase;

class SaveCrashConsistencyTest : public persistence_test::PersistenceTest {
 protected:
  // A kill leaves the kernel's page cache intact, so what a killed save left
  // is the same on a memory file system, where the syncs cost nothing and
  // other disk traffic on the machine cannot slow the thousands of saves.
  void SetUp() override {
    PersistenceTest::SetUp();
    char pattern[] = "/dev/shm/glyphdash-crash-XXXXXX";
    if (std::filesystem::is_directory("/dev/shm") && ::mkdtemp(pattern)) {
      std::filesystem::remove_all(dir);
      dir = pattern;
      engine::Application::SetPersistentDataPath(dir);
    }
  }

  int TemporaryFiles() const {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.path().filename().string().find(".tmp.") != std::string::npos) ++n;
    return n;
  }
};

// The child: writes `first` to `ack` once it has started, then saves
// first+1, first+2, ... until killed, writing each number to `ack` once its
// save returned.
[[noreturn]] void SaveUntilKilled(std::int32_t first, int ack) {
  PrefsManager::initialize();
  if (::write(ack, &first, sizeof first) != sizeof first) ::_exit(3);
  for (std::int32_t coins = first + 1;; ++coins) {
    PrefsManager::SetCoins(coins);
    if (::write(ack, &coins, sizeof coins) != sizeof coins) ::_exit(3);
  }
}

TEST_F(SaveCrashConsistencyTest, EveryKilledSaveLeavesTheOldOrTheNewFile) {
  std::mt19937 rng(std::random_device{}());
  // The kill comes 0 to 20 ms after the writer is ready (both ends included).
  std::uniform_int_distribution<int> killAfterMicros(0, 20000);
  // A sanitizer build forks and encrypts about ten times slower: it checks the
  // same path for memory faults on fewer saves.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLYPHDASH_SLOW_BUILD 1
#endif
#endif
#ifdef GLYPHDASH_SLOW_BUILD
  constexpr int kMinKills = 100;
  constexpr long kMinSaves = 300;
#else
  constexpr int kMinKills = 150;
  constexpr long kMinSaves = 2000;
#endif
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(200);

  std::int32_t acknowledged = 0;  // the last save a writer finished
  long saves = 0;
  int kills = 0, leftovers = 0, newerThanAcknowledged = 0;
  while ((kills < kMinKills || saves < kMinSaves) && std::chrono::steady_clock::now() < giveUp) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      ::close(pipeEnds[0]);
      SaveUntilKilled(acknowledged, pipeEnds[1]);
    }
    ::close(pipeEnds[1]);
    // The clock starts once the writer is up (a sanitizer build starts slowly).
    std::int32_t started = -1;
    ASSERT_EQ(::read(pipeEnds[0], &started, sizeof started), static_cast<ssize_t>(sizeof started));
    ASSERT_EQ(started, acknowledged);
    ::usleep(static_cast<useconds_t>(killAfterMicros(rng)));
    ASSERT_EQ(::kill(writer, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped by itself: " << status;
    ++kills;
    std::int32_t coins = 0;
    while (::read(pipeEnds[0], &coins, sizeof coins) == sizeof coins) {
      ASSERT_EQ(coins, acknowledged + 1);
      acknowledged = coins;
      ++saves;
    }
    ::close(pipeEnds[0]);

    // The next start: leftovers of the killed write go, then the wallet loads.
    const int temporary = TemporaryFiles();
    leftovers += temporary;
    ASSERT_EQ(DataFolder::RemoveLeftoverTemporaryFiles(), temporary);
    ASSERT_EQ(TemporaryFiles(), 0);
    engine::ResetAllStatics();
    PrefsManager::initialize();
    const std::int32_t loaded = PrefsManager::Coins();
    if (acknowledged == 0 && loaded == 0) continue;  // killed before the first save
    ASSERT_TRUE(Has("user_prefs")) << "after kill " << kills;
    ASSERT_TRUE(mcrypt_reference::Decrypt(Read("user_prefs"), kPrefsPassPhrase)) << "a torn file after kill " << kills;
    ASSERT_TRUE(FileManager::UnreadableCopiesOf(dir / "user_prefs").empty()) << "set aside after kill " << kills;
    // The save under way when the kill came may have reached its rename.
    ASSERT_TRUE(loaded == acknowledged || loaded == acknowledged + 1)
        << "loaded " << loaded << ", last finished save " << acknowledged << ", kill " << kills;
    if (loaded == acknowledged + 1) ++newerThanAcknowledged;
    acknowledged = loaded;
  }
  EXPECT_GE(kills, kMinKills);
  EXPECT_GE(saves, kMinSaves) << "the writer saved too slowly on this machine";
  std::printf("%d kills, %ld finished saves, %d temporary files left and removed, %d saves complete but unconfirmed\n",
              kills, saves, leftovers, newerThanAcknowledged);
}

}  // namespace
