#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "server/SqliteStore.h"
#include "support/TestWorld.h"

namespace {

using server::SqliteStore;

// Balance updates from many request threads at once are written in shared
// transactions; each must still count once and get its own answer.
class SqliteStoreBatchTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::MakeTempDir("store-batch"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  static server::NewAnonymousAccount Anonymous(const std::string& id) {
    server::NewAnonymousAccount a;
    a.id = id;
    a.createdAt = 1000;
    return a;
  }

  std::filesystem::path dir_;
};

TEST_F(SqliteStoreBatchTest, UpdatesFromManyThreadsEachCountOnceAndGetTheirOwnTotal) {
  constexpr int kThreads = 8;
  constexpr int kEach = 150;
  const std::string game = "gdh7Kq2mX9pL4vN8sR1t";
  SqliteStore store(dir_ / "server.db");
  store.CreateAnonymousAccount(Anonymous("xp"));
  store.CreateAnonymousAccount(Anonymous("coins"));

  // Per thread: the XP totals it was answered, the coin balances, and how
  // often an account that does not exist was given a balance.
  std::vector<std::vector<int64_t>> xpTotals(kThreads), coinTotals(kThreads);
  std::atomic<int> ghostAnswers{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      while (!go) std::this_thread::yield();
      for (int i = 0; i < kEach; ++i) {
        if (auto total = store.AddXp("xp", game, 1, 100)) xpTotals[t].push_back(*total);
        if (auto balance = store.AddCoins("coins", game, 2)) coinTotals[t].push_back(*balance);
        // Mixed into the same batches: its foreign key fails, the others' not.
        if (store.AddXp("ghost", game, 1, 0)) ++ghostAnswers;
      }
    });
  }
  go = true;
  for (auto& th : threads) th.join();

  EXPECT_EQ(ghostAnswers, 0);
  EXPECT_EQ(store.GetGameProgress("xp", game).xp, 100 + kThreads * kEach);
  EXPECT_EQ(store.GetGameProgress("coins", game).coins, 2 * kThreads * kEach);
  EXPECT_EQ(store.GetGameProgress("ghost", game), server::GameProgress{});

  // Every update saw the sum right after its own: the answers are exactly
  // 101, 102, ... and 2, 4, ..., each once.
  std::vector<int64_t> xp, coins;
  for (int t = 0; t < kThreads; ++t) {
    xp.insert(xp.end(), xpTotals[t].begin(), xpTotals[t].end());
    coins.insert(coins.end(), coinTotals[t].begin(), coinTotals[t].end());
  }
  std::sort(xp.begin(), xp.end());
  std::sort(coins.begin(), coins.end());
  ASSERT_EQ(xp.size(), static_cast<size_t>(kThreads * kEach));
  ASSERT_EQ(coins.size(), static_cast<size_t>(kThreads * kEach));
  for (size_t i = 0; i < xp.size(); ++i) {
    ASSERT_EQ(xp[i], 101 + static_cast<int64_t>(i));
    ASSERT_EQ(coins[i], 2 * (static_cast<int64_t>(i) + 1));
  }
}

// A report sent again while its first sending is still being written (two
// request threads, one id) counts once, and both get the same answer; the
// version grows with every update that did count.
TEST_F(SqliteStoreBatchTest, OneReportIdFromManyThreadsAtOnceCountsOnce) {
  constexpr int kThreads = 8;
  constexpr int kReports = 40;
  const std::string game = "gdh7Kq2mX9pL4vN8sR1t";
  SqliteStore store(dir_ / "server.db");
  store.CreateAnonymousAccount(Anonymous("me"));
  std::vector<std::vector<server::ReportAnswer>> answers(kThreads);
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      while (!go) std::this_thread::yield();
      for (int i = 0; i < kReports; ++i) {
        const server::Report report{"me", game, "report-" + std::to_string(i), 1000};
        if (auto a = store.ApplyCoinReport(report, 3)) answers[t].push_back(*a);
      }
    });
  }
  go = true;
  for (auto& th : threads) th.join();

  EXPECT_EQ(store.GetGameProgress("me", game).coins, 3 * kReports);
  std::vector<int64_t> versions;
  for (int i = 0; i < kReports; ++i) {
    for (int t = 1; t < kThreads; ++t) {
      ASSERT_EQ(answers[t].size(), static_cast<size_t>(kReports));
      EXPECT_EQ(answers[t][i], answers[0][i]) << "report " << i;
    }
    versions.push_back(answers[0][i].version);
  }
  std::sort(versions.begin(), versions.end());
  EXPECT_EQ(std::adjacent_find(versions.begin(), versions.end()), versions.end()) << "one version per change";
  // Forgotten ids count again (after the time they are kept).
  store.PruneReports(1001);
  EXPECT_FALSE(store.FindReport("me", "report-0"));
}

}  // namespace
