#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/StaticReset.h"
#include "game/progress/KeyRecord.h"

struct RaceStatsData {
  std::vector<RaceRecord> races;  // oldest first
};
GD_RECORD(RaceStatsData, races)

// The player's per-key record of the last races and boss fights, in the save
// file "glyphdash-racestats" (written whole). It keeps the newest kMaxRaces;
// a record not yet confirmed by the server stays among them until it is, or
// until newer races push it out (the file stays bounded).
class RaceStatsBook {
 public:
  static constexpr const char* SaveID = "glyphdash-racestats";
  static constexpr size_t kMaxRaces = 200;

  static void Add(const RaceRecord& record);
  static std::vector<RaceRecord> All();
  // Up to `count` unconfirmed records not on their way, oldest first, now
  // marked as on their way.
  static std::vector<RaceRecord> TakeToSend(size_t count);
  static void Confirmed(const std::string& reportId);
  static void StillWaiting(const std::string& reportId);
  // The logout's and the deletion's wipe.
  static void Forget();

 private:
  static RaceStatsData Load();
  static void Save(const RaceStatsData& data);
  static inline std::vector<std::string> onTheirWay;
  static engine::StaticReset staticReset;
};
