/*
 * Prepares reports for the economy service and reads its answers. An id from NewReportId is
 * written into the JSON by WithReportId; later AnswerData extracts the result of a success, while
 * Judge and RefusalCode interpret a failure. Parsing is done without exceptions, so malformed text
 * simply fails the object checks.
 */
#include "game/content/EconomyReport.h"

#include <openssl/rand.h>

#include <array>
#include <cctype>

#include "engine/core/Random.h"

using Json = engine::json::Json;

std::string EconomyReport::NewReportId() {
  std::array<unsigned char, 16> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    // No secure source (never seen): the game's own generator still makes
    // two reports of one device differ.
    for (auto& b : bytes) b = static_cast<unsigned char>(engine::Random::Range(0, 256));  // 256 excluded
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  for (unsigned char b : bytes) {
    // Each byte gives two digits, high half first: 0x3F becomes "3f", so 16 bytes make 32 digits.
    id += kHex[b >> 4];
    id += kHex[b & 0xF];
  }
  return id;
}

std::string EconomyReport::WithReportId(const std::string& json, const std::string& reportId) {
  Json record = Json::parse(json, nullptr, false);
  // Text that is not a JSON object is returned as it came, without an id.
  if (!record.is_object()) return json;
  record["report_id"] = reportId;
  return record.dump();
}

std::optional<Json> EconomyReport::AnswerData(const std::string& body) {
  Json parsed = Json::parse(body, nullptr, false);
  if (!parsed.is_object()) return std::nullopt;
  auto error = parsed.find("error");
  // A missing or non-boolean "error" does not count as success.
  if (error == parsed.end() || !error->is_boolean() || error->get<bool>()) return std::nullopt;
  auto data = parsed.find("data");
  if (data == parsed.end() || !data->is_object()) return std::nullopt;
  return std::move(*data);
}

// Confirmed is never returned from here. A 404 carrying an HTML page gives Kept, because the
// status alone does not prove that the service itself refused.
EconomyReport::Outcome EconomyReport::Judge(long status, const std::string& body) {
  const bool definite = status == 400 || status == 403 || status == 404 || status == 409 || status == 422;
  if (!definite) return Outcome::Kept;
  Json parsed = Json::parse(body, nullptr, false);
  const bool envelope =
      parsed.is_object() && parsed.contains("error") && parsed["error"].is_boolean() && parsed["error"].get<bool>();
  return envelope ? Outcome::Refused : Outcome::Kept;
}

std::string EconomyReport::RefusalCode(const std::string& body) {
  Json parsed = Json::parse(body, nullptr, false);
  if (!parsed.is_object()) return "";
  auto data = parsed.find("data");
  if (data == parsed.end() || !data->is_string()) return "";
  // A code is short and ours; anything else is not written to the log.
  std::string code = data->get<std::string>();
  if (code.size() > 64) return "";
  for (char c : code) {
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':' || c == ' ')) return "";
  }
  return code;
}
