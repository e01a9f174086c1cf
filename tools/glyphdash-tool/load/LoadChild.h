#pragma once
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tools/glyphdash-tool/load/LoadCall.h"
#include "tools/glyphdash-tool/load/LoadLedger.h"
#include "tools/glyphdash-tool/load/LoadOptions.h"

// An item a child may buy: one that is owned once (a skin or an accessory),
// so a purchase sent again after a lost answer is charged once.
struct LoadShopItem {
  std::string type;
  std::string name;
  int price = 0;
};

// What every child shares: the options, the game id and the shop.
struct LoadGame {
  const LoadOptions* options = nullptr;
  std::string gameId;
  std::vector<LoadShopItem> items;
  // The API table's paths of the named operations the children use.
  std::string signInPath, signUpPath, configPath, profilePath, purchasePath;
};

// One simulated child: signs in anonymously, loads the configuration and its
// profile, then races at a child's pace (an XP and a coin report per race,
// each under a report id made once), sometimes buys an item, and at the end
// reads its profile once more so the run can compare. A registered child
// (some register after their sign-in) also reports each race's score to the
// weekly competition, and reads its best at the end.
class LoadChild {
 public:
  enum class Phase { Waiting, SigningIn, Playing, Checking, Finished };

  LoadChild(int index, const LoadGame& game, LoadDriver& driver, uint64_t seed);

  void Start();
  // Called by the driver when the time asked for with WakeAfter has come.
  void Wake();

  Phase phase() const { return phase_; }
  const ChildLedger& ledger() const { return ledger_; }
  const ServerBalance& balance() const { return balance_; }
  // The child's bearer token (empty before its sign-in).
  const std::string& token() const { return token_; }

 private:
  void SignIn();
  void LoadConfig();
  void LoadProfile(bool finalCheck);
  void Register();
  void Race();
  void SendCoins(int place, const std::string& sentence, int typingMs);
  // Reports `score` to the weekly competition, then `next`. The final check
  // reports 0, which changes no best and answers it.
  void ReportScore(int64_t score, bool finalCheck, std::function<void()> next);
  void MaybeBuy();
  void Rest();
  void Check();
  // A random whole number in [lo, hi], both included.
  int Between(int lo, int hi);

  const int index_;
  const LoadGame& game_;
  LoadDriver& driver_;
  std::mt19937_64 random_;
  Phase phase_ = Phase::Waiting;
  std::string token_;
  bool registered_ = false;
  int races_ = 0;
  int64_t lastCoins_ = 0;  // the newest balance the server answered
  ChildLedger ledger_;
  ServerBalance balance_;
};
