#pragma once
#include <optional>
#include <string>

#include "engine/core/Json.h"

// One XP or coin report to the economy service, kept on the device until the
// service confirms it. `report_id` is made once, when the report is made, and
// goes with every sending of it: the service applies an id once and answers a
// repeat with its first answer, so a report whose answer was lost can be sent
// again without counting twice. `amount`: the XP it adds, or the coins the
// device expects it to win (shown until the service's answer comes).
struct PendingReport {
  std::string report_id;
  std::string body;  // the JSON sent, report_id included
  int amount = 0;
};
GD_RECORD(PendingReport, report_id, body, amount)

// What an answer of the economy service means for a report kept on the device.
class EconomyReport {
 public:
  enum class Outcome {
    Confirmed,  // applied: the report can go
    Refused,    // a definite no (the report is wrong, or not this game's): retrying cannot help
    Kept,       // anything else (no answer, a 5xx, too many at once, an old token): send again later
  };

  // 32 hexadecimal digits from the secure random source.
  static std::string NewReportId();
  // `json` (an object) with "report_id" added as its last member.
  static std::string WithReportId(const std::string& json, const std::string& reportId);
  // The service's "data" object when the answer is one (error false).
  static std::optional<engine::json::Json> AnswerData(const std::string& body);
  // An answer that is not a confirmation: refused only when the service said
  // so with a 4xx and its envelope. A 401 is kept: the access token may just
  // be old (the next refresh brings a new one), and a player whose account is
  // gone loses the file with the logout that follows.
  static Outcome Judge(long status, const std::string& body);
  // The short code of a refusal's envelope ("data"), for the log.
  static std::string RefusalCode(const std::string& body);
};
