/*
 * Compares, child by child, what the server acknowledged with what it holds at the end, and words
 * each difference as a finding. The two lists are matched by index, and one child can add several
 * findings.
 */
#include "tools/glyphdash-tool/load/LoadLedger.h"

namespace {

std::string Who(size_t child, const ChildLedger& ledger) {
  return "child " + std::to_string(child + 1) + (ledger.userId.empty() ? "" : " (account " + ledger.userId + ")");
}

void CompareAmount(std::vector<std::string>& findings, const std::string& who, const char* what, int64_t server,
                   int64_t acknowledged) {
  if (server == acknowledged) return;
  // The sign tells the kind of error: 90 on the server against 100 acknowledged is "10 lost", 110
  // is "10 doubled or unasked".
  const int64_t gap = server - acknowledged;
  findings.push_back(
      who + ": " + what + " " + std::to_string(server) + " on the server, " + std::to_string(acknowledged) +
      " acknowledged: " + (gap < 0 ? std::to_string(-gap) + " lost" : std::to_string(gap) + " doubled or unasked"));
}

}  // namespace

std::vector<std::string> CheckConsistency(const std::vector<ChildLedger>& ledgers,
                                          const std::vector<ServerBalance>& balances) {
  std::vector<std::string> findings;
  for (size_t i = 0; i < ledgers.size(); ++i) {
    const ChildLedger& l = ledgers[i];
    const std::string who = Who(i, l);
    if (l.userId.empty()) continue;  // never signed in: nothing was acknowledged
    // The size is tested first, so a shorter balance list counts as unread instead of being
    // indexed past its end.
    if (i >= balances.size() || !balances[i].read) {
      findings.push_back(who + ": its balance could not be read at the end");
      continue;
    }
    const ServerBalance& b = balances[i];
    if (l.unsettled > 0) {
      findings.push_back(who + ": " + std::to_string(l.unsettled) + " change(s) never answered");
    }
    CompareAmount(findings, who, "coins", b.coins, l.coins);
    CompareAmount(findings, who, "XP", b.xp, l.xp);
    // -1 means no score was reported, so there is nothing to compare.
    if (l.bestScore >= 0) CompareAmount(findings, who, "competition score", b.bestScore, l.bestScore);
    // Checked one way only: an item the server holds beyond the acknowledged ones gives no
    // finding.
    for (const auto& item : l.owned) {
      if (!b.owned.count(item))
        findings.push_back(who + ": bought " + item.second + " but the server does not hold it");
    }
  }
  return findings;
}
