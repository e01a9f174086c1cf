#pragma once
#include <cstddef>
#include <string>

#include "game/progress/KeyRecord.h"

namespace Orvane::Common::UI {
class WebRequest;
}

// Keeps each race's and boss fight's per-key record on the device and, for a
// registered player, reports it to the backend:
//   POST <"/backend/baseUrl">/v1/progress/race-stats, JSON, bearer token.
// The backend applies a report_id once, so a record whose answer was lost
// goes again unchanged; nothing waits for an answer.
class RaceStatsReporter {
 public:
  static constexpr const char* PATH = "/v1/progress/race-stats";
  static constexpr const char* BASE_URL_SETTING = "/backend/baseUrl";
  static constexpr size_t kSendAtOnce = 3;

  // The JSON the backend reads (the device-only "sent" stays home).
  static std::string Body(const RaceRecord& record);
  // Saves the record, then sends it with what still waits.
  static void Keep(const RaceRecord& record);
  // Sends the records still unconfirmed (registered players only).
  static void SendWaiting(Orvane::Common::UI::WebRequest* web);

 private:
  static void Post(Orvane::Common::UI::WebRequest* web, const RaceRecord& record);
  static Orvane::Common::UI::WebRequest* FindWeb();
};

// The clock both the races and the fights read for their records.
namespace race_stats {
double Now();             // seconds of game time
long long UnixSeconds();  // wall clock, for "played_at"
}  // namespace race_stats
