#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

// What the server acknowledged to one simulated child: the sum of every
// change it answered with success. A change whose answer never came is not
// in here; the child sends it again under the same report id until it is
// answered, or counts it as unsettled when the run ends first.
struct ChildLedger {
  std::string userId;
  int64_t coins = 0;  // coins added by acknowledged reports, less acknowledged purchases
  int64_t xp = 0;     // XP added by acknowledged reports
  // Items bought and acknowledged ("skin"/"Hat"/"Glasses", name); each was
  // charged once, however often its purchase was sent.
  std::set<std::pair<std::string, std::string>> owned;
  int unsettled = 0;  // changes still without an answer at the end
  // A registered child's best competition score the server acknowledged
  // this week (the server keeps the best, so sending one again is harmless);
  // -1 for a child that reported none.
  int64_t bestScore = -1;
};

// What the server holds for the child at the end (its profile).
struct ServerBalance {
  bool read = false;  // false: the profile could not be read
  int64_t coins = 0;
  int64_t xp = 0;
  std::set<std::pair<std::string, std::string>> owned;
  int64_t bestScore = -1;  // -1: not read (the child reported no competition score)
};

// The final comparison: one line per child whose server balance is not the
// sum of its acknowledged changes (a lost change shows as less, a doubled one
// as more), whose acknowledged item is missing, whose changes stayed
// unsettled or whose balance could not be read. Empty when all agree.
std::vector<std::string> CheckConsistency(const std::vector<ChildLedger>& ledgers,
                                          const std::vector<ServerBalance>& balances);
