/*
 * Saves finished races on the device and posts the waiting ones to the server. Keep stores a
 * record and then tries to send; SendWaiting takes a batch from RaceStatsBook, and Post settles
 * each record when its answer arrives. That answer either closes the record or releases it for a
 * later attempt.
 */
#include "game/progress/RaceStatsReporter.h"

#include <chrono>

#include "common/api/WebRequest.h"
#include "common/auth/UserAuthenticationToken.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/core/WallClock.h"
#include "engine/core/World.h"
#include "game/content/EconomyReport.h"
#include "game/progress/RaceStatsBook.h"
#include "ui/shell/HCUIManager.h"

using Orvane::Common::UI::HCUIManager;

using Orvane::Common::UI::WebRequest;
using Json = engine::json::Json;

std::string RaceStatsReporter::Body(const RaceRecord& record) {
  Json keys = Json::array();
  for (const auto& k : record.keys) keys.push_back({{"c", k.c}, {"ok", k.ok}, {"ms", k.ms}});
  Json body = {{"report_id", record.report_id}, {"kind", record.kind},
               {"played_at", record.played_at}, {"wpm", record.wpm},
               {"accuracy", record.accuracy},   {"keys", keys}};
  return body.dump();
}

// Prefers the interface manager's web request and searches the world only when that is missing.
// The result can still be null, which SendWaiting accepts.
WebRequest* RaceStatsReporter::FindWeb() {
  WebRequest* web = HCUIManager::Instance ? HCUIManager::Instance->webRequest : nullptr;
  if (!web) {
    if (auto* world = engine::World::current()) web = world->FindObjectOfType<WebRequest>(true);
  }
  return web;
}

// The record is stored before any sending, so it is kept even when there is no connection or no
// web request. A race without a single stroke is not stored.
void RaceStatsReporter::Keep(const RaceRecord& record) {
  if (record.keys.empty()) return;
  RaceStatsBook::Add(record);
  SendWaiting(FindWeb());
}

void RaceStatsReporter::SendWaiting(WebRequest* web) {
  // These checks come before TakeToSend, which marks records as on their way; returning after it
  // would leave marks that no answer ever clears.
  if (HCUIManager::IsOfflineVersion || !web) return;
  auto* token = web->authenticationToken.get();
  // A guest's records stay on the device (a guest who registers later sends them then).
  if (!token || !token->IsRegisteredUser()) return;
  for (const RaceRecord& r : RaceStatsBook::TakeToSend(kSendAtOnce)) Post(web, r);
}

void RaceStatsReporter::Post(WebRequest* web, const RaceRecord& record) {
  std::string base = engine::Settings::GetString(BASE_URL_SETTING, "");
  while (!base.empty() && base.back() == '/') base.pop_back();
  // Copied because the answer may arrive after the batch holding the record is gone.
  const std::string id = record.report_id;
  web->PostRequestWithStatus(base + PATH, Body(record), [id](long status, const std::string& body) {
    // Parsing without exceptions: a body that is not JSON gives a discarded value, which fails the
    // is_object test below.
    const Json answer = Json::parse(body, nullptr, false);
    // A success status is not enough. The body must also carry "error" as a boolean false, so a
    // 200 with an HTML page, or with "error" as text, does not count as confirmed.
    const bool confirmed = status >= 200 && status < 300 && answer.is_object() && answer.contains("error") &&
                           answer["error"].is_boolean() && !answer["error"].get<bool>();
    if (confirmed) {
      RaceStatsBook::Confirmed(id);
    } else if (EconomyReport::Judge(status, body) == EconomyReport::Outcome::Refused) {
      // A definite no: sending it again cannot help; the device keeps it for
      // the progress screen.
      engine::Debug::LogWarning("A race record was refused by the server (" + std::to_string(status) + ")");
      // Sets the same sent flag as a real confirmation, so the flag means that sending is over,
      // not that the server took the record.
      RaceStatsBook::Confirmed(id);
    } else {
      // Neither confirmed nor refused, so the mark comes off and the next SendWaiting can pick the
      // record up again.
      RaceStatsBook::StillWaiting(id);
    }
  });
}

namespace race_stats {
double Now() { return engine::Time::timeAsDouble(); }
// The game's wall clock (a script may have set it), as every other date the
// game keeps.
long long UnixSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(engine::WallClock::Now().time_since_epoch()).count();
}
}  // namespace race_stats
