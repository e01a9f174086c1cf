#include "server/AnalyticsService.h"

#include <nlohmann/json.hpp>

namespace server {

AnalyticsService::AnalyticsService(Store& store, const ServerConfig& config, Clock clock)
    : store_(store), config_(config), clock_(clock) {}

Reply AnalyticsService::AddEvent(std::string_view body) {
  const char* const kTryAgain = "Something went wrong. Please try again.";
  if (body.size() > config_.maxEventBytes) return Reply::Refusal(413, "too_large", kTryAgain);
  auto document = nlohmann::ordered_json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (!document.is_object()) return Reply::Refusal(400, "not_an_object", kTryAgain);
  auto event = document.find("event");
  if (event == document.end() || !event->is_string() || event->get<std::string>().empty()) {
    return Reply::Refusal(400, "missing_field: event", kTryAgain);
  }
  // Kept as compact JSON with its keys in the order they came.
  store_.AddAnalyticsEvent(document.dump(), clock_(), config_.maxEvents);
  return Reply{200, {{"error", false}, {"message", "Event added"}}};
}

}  // namespace server
