/*
 * Keeps race records in a save file and tracks which of them are being sent. Every change loads
 * the whole file, edits it and writes it back. The ids being sent live only in memory, so after a
 * restart an unconfirmed record is offered again.
 */
#include "game/progress/RaceStatsBook.h"

#include <algorithm>
#include <memory>

#include "common/persistence/FileManager.h"
#include "common/persistence/PersistentData.h"

using Orvane::Common::PersistentStorage::FileManager;
using Orvane::Common::PersistentStorage::PersistentData;

engine::StaticReset RaceStatsBook::staticReset([] { onTheirWay.clear(); });

namespace {
PersistentData PlainFiles() { return PersistentData(std::make_shared<FileManager>()); }
}  // namespace

RaceStatsData RaceStatsBook::Load() {
  auto files = PlainFiles();
  if (!files.Exists(SaveID)) return {};
  return files.Load<RaceStatsData>(SaveID);
}

void RaceStatsBook::Save(const RaceStatsData& data) { PlainFiles().Save(data, SaveID); }

void RaceStatsBook::Add(const RaceRecord& record) {
  RaceStatsData data = Load();
  data.races.push_back(record);
  if (data.races.size() > kMaxRaces) {
    // Drops from the front, where the oldest are: with 201 records, one goes.
    data.races.erase(data.races.begin(), data.races.end() - static_cast<std::ptrdiff_t>(kMaxRaces));
  }
  Save(data);
}

std::vector<RaceRecord> RaceStatsBook::All() { return Load().races; }

// Each id marked here has to come back through Confirmed or StillWaiting; until then the record is
// not offered again.
std::vector<RaceRecord> RaceStatsBook::TakeToSend(size_t count) {
  std::vector<RaceRecord> out;
  for (const auto& r : Load().races) {
    if (out.size() >= count) break;
    if (r.sent || std::find(onTheirWay.begin(), onTheirWay.end(), r.report_id) != onTheirWay.end()) continue;
    onTheirWay.push_back(r.report_id);
    out.push_back(r);
  }
  return out;
}

// The mark is removed even if the record has since been pushed out of the file. The file is
// written only when a record really changed, so a repeated confirmation, or one arriving after
// Forget, writes nothing.
void RaceStatsBook::Confirmed(const std::string& reportId) {
  std::erase(onTheirWay, reportId);
  RaceStatsData data = Load();
  bool changed = false;
  for (auto& r : data.races) {
    if (r.report_id == reportId && !r.sent) {
      r.sent = true;
      changed = true;
    }
  }
  if (changed) Save(data);
}

void RaceStatsBook::StillWaiting(const std::string& reportId) { std::erase(onTheirWay, reportId); }

void RaceStatsBook::Forget() {
  auto files = PlainFiles();
  if (files.Exists(SaveID)) files.Delete(SaveID);
  onTheirWay.clear();
}
