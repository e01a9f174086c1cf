// The load generator's final verdict: a child's server balance against the
// sum of what the server acknowledged to it, and the figures' quantiles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/glyphdash-tool/load/LoadLedger.h"
#include "tools/glyphdash-tool/load/LoadStats.h"

namespace {

ChildLedger Acknowledged(int64_t coins, int64_t xp) {
  ChildLedger l;
  // An account id marks the child as signed in. A ledger without one is skipped by the check, as
  // the last case below shows.
  l.userId = "a1";
  l.coins = coins;
  l.xp = xp;
  return l;
}

ServerBalance Held(int64_t coins, int64_t xp) {
  ServerBalance b;
  // Marks the balance as fetched. A ServerBalance left at its defaults stands for one that could
  // not be read, not for a balance of zero.
  b.read = true;
  b.coins = coins;
  b.xp = xp;
  return b;
}

struct Case {
  const char* what;
  ChildLedger ledger;
  ServerBalance balance;
  std::vector<std::string> expected;  // parts of the one finding, or none
};

TEST(LoadConsistency, NamesEveryChildWhoseBalanceIsNotItsAcknowledgedChanges) {
  ChildLedger bought = Acknowledged(500, 0);
  bought.owned.insert({"skin", "Snow Bear"});
  ServerBalance holdsIt = Held(500, 0);
  holdsIt.owned.insert({"skin", "Snow Bear"});
  ChildLedger unsettled = Acknowledged(0, 0);
  // Both sides are at 0 here, yet a finding is expected: with changes unanswered, nobody can tell
  // what the balance should be.
  unsettled.unsettled = 2;
  ChildLedger raced = Acknowledged(0, 0);
  raced.bestScore = 50;
  ServerBalance keptBest = Held(0, 0);
  keptBest.bestScore = 50;
  ServerBalance lostBest = Held(0, 0);
  lostBest.bestScore = 40;
  ChildLedger neverSignedIn;
  // The 5 coins would differ from the empty balance if this child were checked, so the case shows
  // that it is passed over.
  neverSignedIn.coins = 5;
  // The sign of the difference picks the word: 1000 held against 1200 acknowledged is "200 lost",
  // 200 XP against 100 is "100 doubled".
  const std::vector<Case> cases = {
      {"equal", Acknowledged(1200, 300), Held(1200, 300), {}},
      {"an item bought and held", bought, holdsIt, {}},
      {"a lost coin change", Acknowledged(1200, 300), Held(1000, 300), {"coins 1000 on the server", "200 lost"}},
      {"a doubled XP change", Acknowledged(0, 100), Held(0, 200), {"XP 200", "100 doubled"}},
      {"an item the server lost", bought, Held(500, 0), {"bought Snow Bear"}},
      {"the best competition score kept", raced, keptBest, {}},
      {"a lost competition score", raced, lostBest, {"competition score 40 on the server", "10 lost"}},
      {"changes never answered", unsettled, Held(0, 0), {"2 change(s) never answered"}},
      {"an unreadable balance", Acknowledged(1, 1), ServerBalance{}, {"could not be read"}},
      {"a child that never signed in", neverSignedIn, ServerBalance{}, {}},
  };
  for (const auto& c : cases) {
    // Ledgers and balances are paired by position, so both lists need the same order.
    const auto findings = CheckConsistency({c.ledger}, {c.balance});
    if (c.expected.empty()) {
      EXPECT_TRUE(findings.empty()) << c.what << ": " << (findings.empty() ? "" : findings[0]);
      continue;
    }
    ASSERT_EQ(findings.size(), 1u) << c.what;
    for (const auto& part : c.expected) {
      EXPECT_NE(findings[0].find(part), std::string::npos) << c.what << ": " << findings[0];
    }
  }
}

TEST(LoadConsistency, NamesTheChildByItsPlaceAndAccount) {
  // Both children carry the account a1, so the place, counted from 1, is what identifies the
  // second one, with 3 coins held against 2 acknowledged.
  const auto findings = CheckConsistency({Acknowledged(1, 1), Acknowledged(2, 2)}, {Held(1, 1), Held(3, 2)});
  ASSERT_EQ(findings.size(), 1u);
  // A search backwards from position 0 can match just at the start, so this checks how the message
  // begins.
  EXPECT_EQ(findings[0].rfind("child 2 (account a1): coins 3", 0), 0u) << findings[0];
}

TEST(LoadStatsQuantile, TakesTheNearestRank) {
  // With the values 1 to 100 in order, each value equals its rank, so the expected results can be
  // read as ranks.
  const std::vector<double> hundred = [] {
    std::vector<double> v;
    for (int i = 1; i <= 100; ++i) v.push_back(i);
    return v;
  }();
  EXPECT_EQ(LoadStats::Quantile(hundred, 0.50), 50);
  EXPECT_EQ(LoadStats::Quantile(hundred, 0.99), 99);
  EXPECT_EQ(LoadStats::Quantile(hundred, 1.0), 100);
  // The rank is rounded up: 0.99 of one value is rank 1, so a single value is its own quantile. An
  // empty list gives 0 and reads no element.
  EXPECT_EQ(LoadStats::Quantile({7}, 0.99), 7);
  EXPECT_EQ(LoadStats::Quantile({}, 0.5), 0);
}

}  // namespace
