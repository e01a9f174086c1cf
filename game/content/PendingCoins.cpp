#include "game/content/PendingCoins.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "common/persistence/FileManager.h"
#include "common/persistence/PersistentData.h"

using Orvane::Common::PersistentStorage::FileManager;
using Orvane::Common::PersistentStorage::PersistentData;

engine::StaticReset PendingCoins::staticReset([] { onTheirWay.clear(); });

namespace {
PersistentData PlainFiles() { return PersistentData(std::make_shared<FileManager>()); }

int Clamp(long long v) { return static_cast<int>(std::clamp<long long>(v, 0, INT32_MAX)); }
}  // namespace

PendingCoinsData PendingCoins::Load() {
  auto files = PlainFiles();
  // Nothing waiting is the usual case: no file, and no log line about it.
  if (!files.Exists(SaveID)) return {};
  return files.Load<PendingCoinsData>(SaveID);
}

void PendingCoins::Save(const PendingCoinsData& data) {
  auto files = PlainFiles();
  if (data.reports.empty()) {
    // Nothing waits, so nothing is on its way either: no answer is left to
    // compare with the balance kept here.
    if (files.Exists(SaveID)) files.Delete(SaveID);
    return;
  }
  files.Save(data, SaveID);
}

int PendingCoins::Shown(const PendingCoinsData& data) {
  long long sum = data.balance;
  for (const auto& r : data.reports) sum += std::max(0, r.amount);
  return Clamp(sum);
}

bool PendingCoins::Remove(PendingCoinsData& data, const std::string& reportId, int* amount) {
  auto it = std::find_if(data.reports.begin(), data.reports.end(),
                         [&](const PendingReport& r) { return r.report_id == reportId; });
  std::erase(onTheirWay, reportId);
  if (it == data.reports.end()) return false;
  if (amount) *amount = std::max(0, it->amount);
  data.reports.erase(it);
  return true;
}

PendingReport PendingCoins::Keep(const std::string& json, int expectedCoins) {
  PendingReport report;
  report.report_id = EconomyReport::NewReportId();
  report.body = EconomyReport::WithReportId(json, report.report_id);
  report.amount = std::max(0, expectedCoins);
  PendingCoinsData data = Load();
  data.reports.push_back(report);
  Save(data);
  return report;
}

std::vector<PendingReport> PendingCoins::TakeToSend(size_t count) {
  std::vector<PendingReport> out;
  for (const auto& r : Load().reports) {
    if (out.size() >= count) break;
    if (std::find(onTheirWay.begin(), onTheirWay.end(), r.report_id) != onTheirWay.end()) continue;
    onTheirWay.push_back(r.report_id);
    out.push_back(r);
  }
  return out;
}

std::optional<int> PendingCoins::Confirmed(const std::string& reportId, int coins, std::optional<long long> version) {
  PendingCoinsData data = Load();
  if (!Remove(data, reportId, nullptr)) return std::nullopt;
  if (!version || *version > data.version) {
    data.balance = std::max(0, coins);
    if (version) data.version = *version;
  }
  // An older answer only takes its report off the list: the newer balance
  // already counts it.
  Save(data);
  return Shown(data);
}

std::optional<int> PendingCoins::Refused(const std::string& reportId, int shownNow) {
  PendingCoinsData data = Load();
  int amount = 0;
  if (!Remove(data, reportId, &amount)) return std::nullopt;
  Save(data);
  // Without any balance from the service yet, the refused coins leave the
  // balance shown.
  if (data.version < 0) return Clamp(static_cast<long long>(shownNow) - amount);
  return Shown(data);
}

void PendingCoins::StillWaiting(const std::string& reportId) { std::erase(onTheirWay, reportId); }

int PendingCoins::ExpectedCoins() {
  PendingCoinsData data = Load();
  data.balance = 0;
  return Shown(data);
}

int PendingCoins::WithWaiting(int serviceBalance) {
  return Clamp(static_cast<long long>(serviceBalance) + ExpectedCoins());
}

int PendingCoins::Answered(int coins, long long version) {
  PendingCoinsData data = Load();
  // Nothing waits, so no answer is on its way that could cross this one.
  if (data.reports.empty()) return Clamp(coins);
  if (version >= 0 && version <= data.version) return Shown(data);
  data.balance = std::max(0, coins);
  if (version >= 0) data.version = version;
  Save(data);
  return Shown(data);
}

size_t PendingCoins::Count() { return Load().reports.size(); }

void PendingCoins::Forget() {
  auto files = PlainFiles();
  if (files.Exists(SaveID)) files.Delete(SaveID);
  onTheirWay.clear();
}
