#pragma once
#include <deque>
#include <optional>
#include <string>

#include "engine/core/MonoBehaviour.h"

namespace Orvane::Common::Analytics {

// The maker's analytics service: every event is one JSON document posted to
// "/events/add-event" of the service (its address is the setting
// "/analytics/serviceUrl"; empty sends nothing). A document names no child and
// no parent: its "username" and "email" stay empty (the keys stay, so the
// documents keep their shape), and only the account's id links it to a player. Nothing retries, queues or
// stores events, and the answer is read and dropped: a failed send is lost.
//
// A component: the first copy to wake is the instance and survives scene
// loads; later copies remove their object.
class EventsManager : public engine::MonoBehaviour {
 public:
  static std::string userID;
  static std::string countryCode;
  static std::string gameName;
  static std::string os;  // "android", or "ios" on an iPhone
  static EventsManager* instance;

  static constexpr const char* kEventPath = "/events/add-event";
  static constexpr size_t kSentKept = 50;
  static constexpr const char* kServiceUrlSetting = "/analytics/serviceUrl";

  // Sends eventName; the extra property only when both key and value are given.
  static void OnEvent(const std::string& eventName, const std::optional<std::string>& propertyKey = std::nullopt,
                      const std::optional<std::string>& propertyValue = std::nullopt);
  // As OnEvent without a property, with "user_id" and "country_code" empty.
  static void OnEventWithEmptyFields(const std::string& eventName);
  static void SesstionStart(engine::MonoBehaviour* caller);
  static void OnLevelCompleteEvent(engine::MonoBehaviour* caller);

  // The documents posted to the service, exactly as sent, newest last; the
  // last kSentKept of them (for the inspector).
  static const std::deque<std::string>& SentEvents();

  // The document of one event (compact JSON, keys in their fixed order).
  static std::string BuildEvent(const std::string& eventName, const std::optional<std::string>& propertyKey,
                                const std::optional<std::string>& propertyValue, bool emptyFields);
  // Posts one document and waits for the answer, which it ignores.
  static engine::Routine WebRequest(std::string uri, std::string json);

  void Awake() override;
  void OnDestroy() override;

 private:
  static void Send(engine::MonoBehaviour* caller, const std::string& json);
};

}  // namespace Orvane::Common::Analytics
