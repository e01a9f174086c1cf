#include "ui/shell/GeoCountry.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/MainLoop.h"
#include "engine/core/Settings.h"
#include "engine/core/StaticReset.h"
#include "engine/core/WallClock.h"
#include "engine/web/WebRequest.h"
#include "ui/shell/HCUIManager.h"

namespace Orvane::Common::UI {

std::string GeoCountry::CountryCode;

namespace {
bool lookedUp = false;  // a lookup has succeeded in this world
engine::StaticReset reset([] {
  GeoCountry::CountryCode.clear();
  lookedUp = false;
});

std::string LocalZoneId() { return engine::WallClock::LocalZone().id; }

// The time-zone id, also in CountryCode while no lookup has succeeded.
std::string Fallback() {
  if (!lookedUp) GeoCountry::CountryCode = LocalZoneId();
  return LocalZoneId();
}
}  // namespace

engine::MonoBehaviour* GeoCountry::Host() {
  if (auto* host = routineHost.get(); host && host->isActiveAndEnabled()) return host;
  if (HCUIManager::Instance && HCUIManager::Instance->isActiveAndEnabled()) return HCUIManager::Instance;
  return this;
}

void GeoCountry::GetCountyCode(std::function<void(const std::string&)> code) {
  if (!lookedUp) CountryCode = LocalZoneId();
  std::string url = engine::Settings::GetString(COUNTRY_URL_SETTING);
  auto* host = Host();
  if (url.empty() || !host->isActiveAndEnabled()) {
    // Nothing to ask, or nobody to wait with: the answer is the fallback,
    // on the main loop like any answer, never inside this call.
    engine::Log::Error("Failed to load country code");
    engine::MainLoop::Post([code = std::move(code)] {
      if (code) code(Fallback());
    });
    return;
  }
  host->StartCoroutine(Lookup(std::move(url), std::move(code)));
}

engine::Routine GeoCountry::Lookup(std::string url, std::function<void(const std::string&)> code) {
  auto request = engine::WebRequest::Get(std::move(url));
  request->SendWebRequest([](engine::WebRequest&) {});
  while (!request->isDone()) co_await engine::NextFrame();
  if (request->result() != engine::WebRequestResult::Success) {
    engine::Log::Error("Failed to load country code");
    if (code) code(Fallback());
    co_return;
  }
  auto doc = engine::json::Json::parse(request->text(), nullptr, false);
  auto it = doc.is_object() ? doc.find("countryCode") : doc.end();
  if (doc.is_object() && it != doc.end() && it->is_string() && !it->get<std::string>().empty()) {
    // The code only: the rest of the answer may describe the player's address.
    CountryCode = it->get<std::string>();
    lookedUp = true;
    engine::Debug::Log("Country code: " + CountryCode);
    if (code) code(CountryCode);
    co_return;
  }
  engine::Debug::LogWarning("The country service answered without a country code");
  if (code) code(Fallback());
}

}  // namespace Orvane::Common::UI
