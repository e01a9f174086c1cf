// Two stores on one database, as two server processes have, racing for the
// same balance, referral, reset code and rate bucket: every change counts
// once, nothing is paid twice, nothing is lost.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <mutex>
#include <thread>

#include "support/TestStores.h"

namespace {

using testing_support::StoreKind;

// Both stores are opened separately on the same database, so a lock inside one of them cannot
// order the writes of the other. The rules tested here must hold in the database itself.
class StoreRaceTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  static constexpr int kThreadsPerStore = 4;

  void SetUp() override {
    database_ = std::make_unique<testing_support::TestDatabase>(GetParam());
    if (!database_->Available()) GTEST_SKIP() << testing_support::kNoTestPostgres;
    stores_[0] = database_->Open();
    stores_[1] = database_->Open();
    server::NewAnonymousAccount a;
    a.createdAt = 1000;
    for (const char* id : {"child", "friend"}) {
      a.id = id;
      // Created through the first store only; the second has to find the accounts in the shared
      // database.
      stores_[0]->CreateAnonymousAccount(a);
    }
  }

  // Runs `work(store, thread)` on kThreadsPerStore threads of each store at once.
  template <class Work>
  void Race(Work work) {
    // The threads wait for `go` so that those started first do not finish before the last exists,
    // which would leave little to race.
    std::vector<std::thread> threads;
    std::atomic<bool> go{false};
    for (int s = 0; s < 2; ++s) {
      for (int t = 0; t < kThreadsPerStore; ++t) {
        server::Store* store = stores_[s].get();
        // Numbers the threads 0 to 7 across both stores: thread 2 of store 1 is 1 * 4 + 2 = 6. The
        // tests build distinct ids and passwords from it.
        const int thread = s * kThreadsPerStore + t;
        // The store pointer and number are copied because they change with each round of the loop.
        // `go` and `work` can be references, since Race joins every thread before it returns.
        threads.emplace_back([&go, &work, store, thread] {
          while (!go) std::this_thread::yield();
          work(*store, thread);
        });
      }
    }
    go = true;
    for (auto& t : threads) t.join();
  }

  // Declared first so that it outlives both stores, which are destroyed before it.
  std::unique_ptr<testing_support::TestDatabase> database_;
  std::unique_ptr<server::Store> stores_[2];
};

TEST_P(StoreRaceTest, EveryReportCountsOnceAndARepeatGetsTheFirstAnswer) {
  constexpr int kReports = 40;
  std::mutex mutex;
  std::map<std::string, std::vector<server::ReportAnswer>> answers;
  Race([&](server::Store& store, int thread) {
    for (int i = 0; i < kReports; ++i) {
      // Every thread sends every shared report (an answer lost, sent again
      // to another process) and reports of its own.
      const std::string shared = "shared-" + std::to_string(i);
      auto answer = store.ApplyXpReport({"child", "g", shared, 10}, 3, 100);
      auto own = store.ApplyCoinReport({"child", "g", "own-" + std::to_string(thread) + "-" + std::to_string(i), 10}, 2);
      // A failed ASSERT returns from this lambda only, so it ends one thread's work while the
      // others go on.
      ASSERT_TRUE(answer && own);
      // Taken after the store calls, so the mutex protects the map without putting the racing
      // updates in order.
      std::lock_guard lock(mutex);
      answers[shared].push_back(*answer);
    }
  });
  const auto progress = stores_[0]->GetGameProgress("child", "g");
  // Eight threads send each of the 40 shared reports, but the XP is 100 + 3 * 40 = 220. The coins
  // come from 8 * 40 separate reports of 2 each, 640 in all.
  EXPECT_EQ(progress.xp, 100 + 3 * kReports) << "each shared report once";
  EXPECT_EQ(progress.coins, 2 * kReports * 2 * kThreadsPerStore) << "no report of its own lost";
  std::set<int64_t> versions;
  for (const auto& [id, list] : answers) {
    for (const auto& answer : list) EXPECT_EQ(answer, list.front()) << id;
    versions.insert(list.front().version);
  }
  // Coin reports raise the version in between, so the XP versions may have gaps; they just must
  // not repeat.
  EXPECT_EQ(versions.size(), static_cast<size_t>(kReports)) << "each applied report made its own version";
}

TEST_P(StoreRaceTest, AReferralAResetCodeAndARateBucketAreEachSpentOnce) {
  ASSERT_TRUE(stores_[0]->KeepReferralCode("friend", "CODE"));
  server::Registration r;
  r.username = r.usernameKey = "kid";
  r.email = r.emailKey = "parent@example.com";
  r.passwordHash = "old";
  ASSERT_EQ(stores_[0]->Register("child", r), server::RegisterOutcome::Registered);
  stores_[0]->RecordPasswordReset({"child", r.email, "code", "code-hash", 1000, 5000});

  std::atomic<int> referred{0}, reset{0}, slots{0};
  Race([&](server::Store& store, int thread) {
    if (store.Refer("child", "CODE", 5, 100) == server::ReferralOutcome::Referred) ++referred;
    if (store.CompletePasswordReset("code-hash", 2000, "new-" + std::to_string(thread))) ++reset;
    for (int i = 0; i < 5; ++i) {
      // Eight threads make 40 attempts for 10 slots. All carry the time 3000, so no slot comes
      // free during the race.
      if (store.TakeRateSlot("bucket", 3000, 60, 10)) ++slots;
    }
  });
  EXPECT_EQ(referred, 1);
  EXPECT_EQ(stores_[1]->GetProgress("child").tokari, 5) << "paid once";
  EXPECT_EQ(stores_[1]->GetProgress("friend").tokari, 5);
  EXPECT_EQ(reset, 1) << "a reset code works once";
  EXPECT_EQ(slots, 10) << "the limit holds across processes";
}

// A player's reports count in one pace bucket whichever process takes them
// (a SQLite server is one process and keeps its buckets in memory).
TEST_P(StoreRaceTest, AReportPaceBucketHoldsAcrossProcesses) {
  constexpr int64_t kNowMs = 1'800'000'000'000;
  if (GetParam() == StoreKind::Sqlite) {
    // The result is an optional: empty means the store keeps no such bucket, which differs from a
    // refusal. The PostgreSQL checks below therefore dereference it.
    EXPECT_FALSE(stores_[0]->TakeReportPace("child/g/race", kNowMs, 12, 60)) << "left to the process's memory";
    return;
  }
  std::atomic<int> taken{0};
  Race([&](server::Store& store, int) {
    for (int i = 0; i < 3; ++i) {
      // 24 attempts at one and the same moment, so nothing refills and the full bucket of 12 is
      // all there is.
      if (*store.TakeReportPace("child/g/race", kNowMs, 12, 60)) ++taken;
    }
  });
  EXPECT_EQ(taken, 12) << "a burst of 12 in all, not 12 per process";
  EXPECT_TRUE(*stores_[1]->TakeReportPace("child/g/question", kNowMs, 12, 60)) << "kinds count apart";
  // A token returns every 60 / 12 = 5 seconds, so 4999 ms is one too early. At 5000 ms one is
  // back, and the first taker leaves none for the other store.
  EXPECT_FALSE(*stores_[1]->TakeReportPace("child/g/race", kNowMs + 4999, 12, 60));
  EXPECT_TRUE(*stores_[1]->TakeReportPace("child/g/race", kNowMs + 5000, 12, 60)) << "12 a minute: one per 5 s";
  EXPECT_FALSE(*stores_[0]->TakeReportPace("child/g/race", kNowMs + 5000, 12, 60));
  EXPECT_FALSE(*stores_[0]->TakeReportPace("child/g/race", kNowMs - 60000, 12, 60))
      << "a process whose clock is behind fills nothing";
  // Pruning takes seconds while the pace calls take milliseconds, hence the division. The time is
  // an hour on, so the bucket counts as long unused.
  stores_[0]->PruneRateEvents((kNowMs + 3'600'000) / 1000);
  // Just 1 ms after the last token was taken a refill would give nothing, so success shows that
  // the bucket was started anew.
  EXPECT_TRUE(*stores_[0]->TakeReportPace("child/g/race", kNowMs + 5001, 12, 60)) << "a forgotten bucket is full";
}

// The PostgreSQL runs are skipped in SetUp when no such database is available.
INSTANTIATE_TEST_SUITE_P(BothStores, StoreRaceTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         [](const auto& info) { return testing_support::StoreKindName(info.param); });

}  // namespace
