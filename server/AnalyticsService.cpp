#include "server/AnalyticsService.h"

#include <nlohmann/json.hpp>

namespace server {

namespace {

// Analytics are kept apart from accounts: a kept document names no account,
// no child and no parent, so that deleting an account leaves nothing of it
// here. The keys stay (empty), so every document keeps its shape.
void ForgetWho(nlohmann::ordered_json& document) {
  auto blank = [](nlohmann::ordered_json& object, const char* key) {
    auto it = object.find(key);
    if (it != object.end()) *it = "";
  };
  blank(document, "user_id");
  auto properties = document.find("properties");
  if (properties != document.end() && properties->is_object()) {
    blank(*properties, "username");
    blank(*properties, "email");
  }
}

}  // namespace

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
  ForgetWho(document);
  // Kept as compact JSON with its keys in the order they came.
  store_.AddAnalyticsEvent(document.dump(), clock_(), config_.maxEvents);
  return Reply{200, {{"error", false}, {"message", "Event added"}}};
}

}  // namespace server
