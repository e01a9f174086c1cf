/*
 * Builds one JSON document per analytics event and posts it to the configured service. The event
 * methods pass through BuildEvent, which reads the static identity fields, and then Send, which
 * logs the name, remembers the document and starts the request. Identity has to be set before an
 * event is raised, because the document is finished at that moment. Awake and OnDestroy maintain
 * the static instance, which OnEvent hands to Send as the component to run the request on.
 */
#include "common/analytics/EventsManager.h"

#include <memory>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/StaticReset.h"
#include "engine/core/World.h"
#include "engine/web/WebRequest.h"

namespace Orvane::Common::Analytics {

std::string EventsManager::userID;
std::string EventsManager::countryCode;
std::string EventsManager::gameName;
std::string EventsManager::os = "android";
EventsManager* EventsManager::instance = nullptr;

namespace {
std::deque<std::string> sent;
engine::StaticReset reset([] {
  EventsManager::userID.clear();
  EventsManager::countryCode.clear();
  EventsManager::gameName.clear();
  // Awake only ever changes this to "ios", so the default has to be restored here.
  EventsManager::os = "android";
  EventsManager::instance = nullptr;
  sent.clear();
});

// The log line of an event: its name only. The document carries the
// player's identity (id, a child's name, a parent's e-mail address), which
// stays out of the log file.
std::string LogText(const std::string& json) {
  // With exceptions off, malformed text parses to a discarded value, which is not an object and so
  // gets the placeholder text.
  auto doc = engine::json::Json::parse(json, nullptr, false);
  if (!doc.is_object() || !doc.contains("event") || !doc["event"].is_string()) return "(an event)";
  return doc["event"].get<std::string>();
}
}  // namespace

std::string EventsManager::BuildEvent(const std::string& eventName, const std::optional<std::string>& propertyKey,
                                      const std::optional<std::string>& propertyValue, bool emptyFields) {
  engine::json::Json properties = engine::json::Json::object();
  properties["country_code"] = emptyFields ? std::string() : countryCode;
  properties["game_name"] = gameName;
  properties["username"] = std::string();
  properties["email"] = std::string();
  properties["os"] = os;
  properties["app_version"] = engine::Application::version();
  // A key that matches one of the fixed ones, such as "os", replaces that value instead of adding
  // a second entry.
  if (propertyKey && propertyValue) properties[*propertyKey] = *propertyValue;
  engine::json::Json doc = engine::json::Json::object();
  doc["user_id"] = emptyFields ? std::string() : userID;
  doc["event"] = eventName;
  doc["properties"] = std::move(properties);
  // dump() throws on strings that are not valid UTF-8, so names and property values must be UTF-8.
  return doc.dump();
}

void EventsManager::OnEvent(const std::string& eventName, const std::optional<std::string>& propertyKey,
                            const std::optional<std::string>& propertyValue) {
  Send(instance, BuildEvent(eventName, propertyKey, propertyValue, false));
}

void EventsManager::OnEventWithEmptyFields(const std::string& eventName) {
  Send(instance, BuildEvent(eventName, std::nullopt, std::nullopt, true));
}

void EventsManager::SesstionStart(engine::MonoBehaviour* caller) {
  Send(caller, BuildEvent("session-start", std::nullopt, std::nullopt, false));
}

void EventsManager::OnLevelCompleteEvent(engine::MonoBehaviour* caller) {
  Send(caller, BuildEvent("level-complete", std::nullopt, std::nullopt, false));
}

void EventsManager::Send(engine::MonoBehaviour* caller, const std::string& json) {
  std::string base = engine::Settings::GetString(kServiceUrlSetting);
  engine::Log::Info("Event:  " + LogText(json));
  if (base.empty()) return;  // no analytics service configured
  while (!base.empty() && base.back() == '/') base.pop_back();
  std::string uri = base + kEventPath;
  // Recorded after the empty-address return and before the outcome is known, so failed sends are
  // listed too.
  sent.push_back(json);
  while (sent.size() > kSentKept) sent.pop_front();
  if (caller && caller->isActiveAndEnabled()) {
    // uri is moved away here, so this branch must return before the code below uses it again.
    caller->StartCoroutine(WebRequest(std::move(uri), json));
    return;
  }
  // Nobody to wait on (no analytics object in this scene): send and forget.
  auto request = engine::WebRequest::PostRaw(std::move(uri), json, "application/json");
  request->SendWebRequest([](engine::WebRequest&) {});
}

// Both parameters are taken by value: the coroutine outlives the strings in Send, and references
// would dangle after its first suspension.
engine::Routine EventsManager::WebRequest(std::string uri, std::string json) {
  auto request = engine::WebRequest::PostRaw(std::move(uri), std::move(json), "application/json");
  // The answer is read and dropped: nothing here interprets it.
  request->SendWebRequest([](engine::WebRequest& r) { (void)r.result(); });
  while (!request->isDone()) co_await engine::NextFrame();
}

const std::deque<std::string>& EventsManager::SentEvents() { return sent; }

void EventsManager::Awake() {
  if (instance && instance != this) {
    world().Destroy(gameObject());
    return;
  }
  instance = this;
  world().DontDestroyOnLoad(gameObject());
  if (engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer) os = "ios";
}

void EventsManager::OnDestroy() {
  // A duplicate removed by Awake also gets here, and the check keeps it from clearing the
  // surviving instance.
  if (instance == this) instance = nullptr;
}

}  // namespace Orvane::Common::Analytics
