// The shop's store, against SQLite and against PostgreSQL; two stores on one
// database race as two server processes would.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "support/TestStores.h"

namespace {

using server::ShopStore;
using testing_support::StoreKind;
using Outcome = ShopStore::Outcome;

// Runs each test once per kind of database, so both must give the same outcomes, balances and
// versions. The tests change data through shop_ and store_ in turn and often read through the
// other one, which works because both are opened on the same database. The account "child" exists
// from the start, and "ghost" is used where no account must be found.
class ShopStoreContractTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    database_ = std::make_unique<testing_support::TestDatabase>(GetParam());
    // The skip returns from SetUp with store_ and shop_ still null. The test body does not run
    // then, so they are not used.
    if (!database_->Available()) GTEST_SKIP() << testing_support::kNoTestPostgres;
    store_ = database_->Open();
    shop_ = database_->OpenShop();
    server::NewAnonymousAccount a;
    a.id = "child";
    a.createdAt = 1000;
    store_->CreateAnonymousAccount(a);
  }

  // Members are destroyed in reverse order, so declaring the database first lets both stores close
  // before it goes.
  std::unique_ptr<testing_support::TestDatabase> database_;
  std::unique_ptr<server::Store> store_;
  std::unique_ptr<ShopStore> shop_;
};

// The flag after the price says whether the item can be owned: with true a second purchase is
// free, with false each one is charged and counted. The coins run 100, 70 after the fox, 50 and 30
// after two power-ups, 29 after the owl.
TEST_P(ShopStoreContractTest, PurchasesChargeOnceAndNeverBelowZero) {
  store_->AddCoins("child", "g", 100);
  EXPECT_EQ(shop_->Purchase("ghost", "g", "skin", "fox", 10, true, 1).outcome, Outcome::NoAccount);
  auto bought = shop_->Purchase("child", "g", "skin", "fox", 30, true, 1);
  EXPECT_EQ(bought.outcome, Outcome::Done);
  EXPECT_EQ(bought.coins, 70);
  auto again = shop_->Purchase("child", "g", "skin", "fox", 30, true, 2);
  EXPECT_EQ(again.outcome, Outcome::AlreadyOwned);
  EXPECT_EQ(again.coins, 70) << "nothing charged";
  // Every change of the coins moves the balance's version on; what changes
  // nothing answers the version as it is.
  EXPECT_GT(bought.version, 0);
  EXPECT_EQ(again.version, bought.version);
  EXPECT_EQ(shop_->Purchase("child", "g", "powerup", "slow", 20, false, 3).outcome, Outcome::Done);
  EXPECT_EQ(shop_->Purchase("child", "g", "powerup", "slow", 20, false, 4).outcome, Outcome::Done);
  EXPECT_EQ(shop_->Purchase("child", "g", "skin", "owl", 1, true, 5).outcome, Outcome::Done);
  auto poor = shop_->Purchase("child", "g", "skin", "cat", 100, true, 6);
  EXPECT_EQ(poor.outcome, Outcome::TooFewCoins);
  // A refusal still reports the balance, unchanged at 29.
  EXPECT_EQ(poor.coins, 29);
  EXPECT_EQ(shop_->CountPurchases("child", "g", "powerup", "slow"), 2);
  EXPECT_EQ(shop_->CountPurchases("child", "other", "powerup", "slow"), 0) << "games are apart";

  // Owned items and counted power-ups come in separate lists, and the refused cat is in neither.
  const auto items = shop_->ItemsOf("child", "g");
  ASSERT_EQ(items.owned.size(), 2u);
  EXPECT_EQ(items.owned[0].name, "fox");
  EXPECT_EQ(items.owned[1].name, "owl") << "in the order bought";
  ASSERT_EQ(items.powerUps.size(), 1u);
  EXPECT_EQ(items.powerUps[0].count, 2);

  // 20 coins for 2 Tokari, which leaves 29 - 20 = 9. That is too little for the second exchange.
  auto exchanged = shop_->ExchangeTokari("child", "g", 20, 2);
  EXPECT_EQ(exchanged.outcome, Outcome::Done);
  // The free repeat of the fox and the refused cat lie in between and must not have moved the
  // version.
  EXPECT_EQ(exchanged.version, bought.version + 4) << "two power-ups, an owl, the exchange";
  EXPECT_EQ(exchanged.coins, 9);
  EXPECT_EQ(exchanged.tokari, 2);
  EXPECT_EQ(shop_->ExchangeTokari("child", "g", 20, 2).outcome, Outcome::TooFewCoins);
  EXPECT_EQ(store_->GetGameProgress("child", "g").coins, 9);
}

TEST_P(ShopStoreContractTest, ALevelEndCountsOnceAndItsBonusIsPaidOnce) {
  EXPECT_EQ(shop_->PayAdvertBonus("child", "g", 10).outcome, Outcome::NothingWaiting);
  auto first = shop_->AddLevelEnd("child", "g", 40, 10, "level-1");
  EXPECT_EQ(first.outcome, Outcome::Done);
  EXPECT_EQ(first.coins, 40);
  // The later time does not make it a new level end. The id alone decides, and the first answer
  // comes back.
  auto repeat = shop_->AddLevelEnd("child", "g", 40, 11, "level-1");
  EXPECT_EQ(repeat.outcome, Outcome::Repeated);
  EXPECT_EQ(repeat.coins, 40);
  EXPECT_EQ(repeat.added, 40);
  EXPECT_EQ(repeat.version, first.version) << "the first answer's version";
  // This puts 5 more coins on the balance, making 45. The id it uses is then taken for level ends
  // as well.
  ASSERT_TRUE(store_->ApplyCoinReport({"child", "g", "coin-1", 12}, 5));
  EXPECT_EQ(shop_->AddLevelEnd("child", "g", 40, 12, "coin-1").outcome, Outcome::IdInUse);
  // Ids are shared in the other direction too: this report finds the level end's record, and its 5
  // coins are not added.
  EXPECT_EQ(store_->ApplyCoinReport({"child", "g", "level-1", 12}, 5)->kind, "level-end")
      << "an economy report with a level end's id gets the level end's answer";

  auto bonus = shop_->PayAdvertBonus("child", "g", 10);
  // 40 from the level end, 5 from the one coin report that counted and 10 bonus. Any repeat paid
  // by mistake would show here.
  EXPECT_EQ(bonus.coins, 55);
  EXPECT_GT(bonus.version, first.version);
  // The repeated level end did not leave a second bonus waiting.
  EXPECT_EQ(shop_->PayAdvertBonus("child", "g", 10).outcome, Outcome::NothingWaiting);
  // A watched advert's Tokari in the same transaction as the bonus.
  ASSERT_EQ(shop_->AddLevelEnd("child", "g", 40, 12, "level-2").outcome, Outcome::Done);
  auto watched = shop_->PayAdvertBonus("child", "g", 20, 50);
  // 55 + 40 for the second level end + 20 bonus.
  EXPECT_EQ(watched.coins, 115);
  EXPECT_EQ(watched.tokari, 50);
  EXPECT_EQ(store_->GetProgress("child").tokari, 50);
  EXPECT_EQ(shop_->PayAdvertBonus("child", "g", 20, 50).outcome, Outcome::NothingWaiting);
  EXPECT_EQ(store_->GetProgress("child").tokari, 50) << "nothing waiting, nothing paid";
  EXPECT_EQ(shop_->AddLevelEnd("ghost", "g", 40, 10).outcome, Outcome::NoAccount);
}

TEST_P(ShopStoreContractTest, TwoProcessesBuyingAtOnceArePaidOnceAndLoseNothing) {
  constexpr int kThreadsPerStore = 4, kTries = 10;
  store_->AddCoins("child", "g", 1000);
  // Two stores of their own stand for the two processes. Threads with an even number use the first
  // and the others the second, while coins are earned through store_, a third connection to the
  // same data.
  std::unique_ptr<ShopStore> shops[2] = {database_->OpenShop(), database_->OpenShop()};
  std::atomic<int> skins{0}, powerUps{0};
  // The threads spin on this until all are created, so that the early ones do not finish before
  // the rest begin.
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 2 * kThreadsPerStore; ++t) {
    ShopStore* shop = shops[t % 2].get();
    server::Store* store = store_.get();
    threads.emplace_back([&go, &skins, &powerUps, shop, store] {
      while (!go) std::this_thread::yield();
      for (int i = 0; i < kTries; ++i) {
        if (shop->Purchase("child", "g", "skin", "fox", 100, true, i).outcome == Outcome::Done) ++skins;
        if (shop->Purchase("child", "g", "powerup", "slow", 30, false, i).outcome == Outcome::Done) ++powerUps;
        // Coins earned meanwhile in a race are not lost to a charge.
        store->AddCoins("child", "g", 1);
      }
    });
  }
  go = true;
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(skins, 1) << "an owned item is paid once";
  EXPECT_EQ(shop_->CountPurchases("child", "g", "powerup", "slow"), powerUps.load());
  // 2 x 4 threads x 10 tries, one coin each: 80.
  const int64_t earned = 2 * kThreadsPerStore * kTries;
  EXPECT_EQ(store_->GetGameProgress("child", "g").coins, 1000 + earned - 100 - 30 * powerUps)
      << "every charge and every coin earned counted";
  EXPECT_GE(store_->GetGameProgress("child", "g").coins, 0);
  // At most 1000 + 80 - 100 = 980 coins can go to power-ups, enough for 32 of the 80 tries, so
  // some are refused. At a refusal the balance is under 30, and afterwards it can grow by at most
  // the 80 coins earned, so it ends below 110.
  EXPECT_LT(store_->GetGameProgress("child", "g").coins, 30 + earned) << "bought until the coins ran out";
}

// The last argument names each run after its store, so a failure shows which database it came
// from.
INSTANTIATE_TEST_SUITE_P(BothStores, ShopStoreContractTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         [](const auto& info) { return testing_support::StoreKindName(info.param); });

}  // namespace
