#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/StaticReset.h"
#include "game/content/EconomyReport.h"

// The coin reports the economy service has not confirmed, in the save file
// "glyphdash-pendingcoins" (written whole): a race's, question's,
// tournament's or boss fight's report is kept here before it goes out and
// stays until the service confirms it or refuses it for good; the rest go out
// again with the next report or at the next start.
//
// The balance shown is the newest balance the service answered plus the coins
// the waiting reports are expected to win, so the menu's balance never drops
// while the service is away. "Newest" is by the balance version the service
// sends with every balance: two answers that cross on the way never let the
// older one replace the newer.
struct PendingCoinsData {
  int balance = 0;                     // the newest balance the service answered
  long long version = -1;              // its version; -1: none since the reports began to wait
  std::vector<PendingReport> reports;  // oldest first
};
GD_RECORD(PendingCoinsData, balance, version, reports)

class PendingCoins {
 public:
  static constexpr const char* SaveID = "glyphdash-pendingcoins";

  // Keeps a new report (saved before it is sent); `json` gets its report id.
  static PendingReport Keep(const std::string& json, int expectedCoins);
  // Up to `count` waiting reports that are not on their way, oldest first,
  // now marked as on their way.
  static std::vector<PendingReport> TakeToSend(size_t count);
  // The service confirmed a report with this balance and version (none: a
  // service that sends no version, taken as the newest). The balance to show,
  // or nullopt when the report is no longer kept (the player left meanwhile).
  static std::optional<int> Confirmed(const std::string& reportId, int coins, std::optional<long long> version);
  // A report refused for good: it goes, and so do its expected coins. The
  // balance to show, as above.
  static std::optional<int> Refused(const std::string& reportId, int shownNow);
  // A report that stays: it may go out again.
  static void StillWaiting(const std::string& reportId);

  // The coins the waiting reports are expected to win.
  static int ExpectedCoins();
  // A balance the service gave elsewhere (the profile), with what still waits.
  static int WithWaiting(int serviceBalance);
  // A balance the service answered to a purchase, an exchange or a bonus,
  // with its version (negative: none): the balance to show. While reports
  // wait, an answer older than the newest balance counted changes nothing,
  // and the waiting reports' coins stay on top, so the balance neither
  // drops nor goes back.
  static int Answered(int coins, long long version);
  static size_t Count();
  // The logout's and the deletion's wipe: the reports belong to the player
  // leaving.
  static void Forget();

 private:
  static PendingCoinsData Load();
  static void Save(const PendingCoinsData& data);
  static int Shown(const PendingCoinsData& data);
  // Removes the report; false when it is not kept.
  static bool Remove(PendingCoinsData& data, const std::string& reportId, int* amount);

  // Memory only: after a restart everything waiting goes out again.
  static inline std::vector<std::string> onTheirWay;
  static engine::StaticReset staticReset;
};
