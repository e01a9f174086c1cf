/*
 * Stands in for the analytics SDK by turning each event call into a typed record in one shared
 * list. Keeping the three kinds in a single variant vector preserves their order relative to each
 * other, while Of picks out one kind. Initialize is tracked apart, by a count and the last keys,
 * and adds nothing to events.
 */
#pragma once
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/platform/GameAnalytics.h"

namespace engine::platform {

// For tests: keeps every call as a structured record, in order.
class RecordingGameAnalytics : public GameAnalytics {
 public:
  struct Design {
    std::string eventId;
    std::optional<double> value;
    bool operator==(const Design&) const = default;
  };
  struct Progression {
    ProgressionStatus status = ProgressionStatus::Start;
    std::string progression01, progression02, progression03;
    std::optional<int> score;
    bool operator==(const Progression&) const = default;
  };
  struct Resource {
    ResourceFlow flow = ResourceFlow::Source;
    std::string currency;
    double amount = 0;
    std::string itemType, itemId;
    bool operator==(const Resource&) const = default;
  };
  using Recorded = std::variant<Design, Progression, Resource>;

  void Initialize(const std::string& gameKey, const std::string& secretKey) override {
    ++initializeCount;
    lastGameKey = gameKey;
    lastSecretKey = secretKey;
  }
  // Default arguments are declared on the base class only, so a call through this type has to pass
  // value explicitly.
  void NewDesignEvent(const std::string& eventId, std::optional<double> value) override {
    events.push_back(Design{eventId, value});
  }
  void NewProgressionEvent(ProgressionStatus status, const std::string& progression01,
                           const std::string& progression02, const std::string& progression03,
                           std::optional<int> score) override {
    // Labels are stored as passed, so one the caller omitted through the interface appears as an
    // empty string.
    events.push_back(Progression{status, progression01, progression02, progression03, score});
  }
  void NewResourceEvent(ResourceFlow flow, const std::string& currency, double amount, const std::string& itemType,
                        const std::string& itemId) override {
    events.push_back(Resource{flow, currency, amount, itemType, itemId});
  }

  // The events of one kind, in order: Of<Design>(), Of<Progression>(), ...
  template <class Kind>
  std::vector<Kind> Of() const {
    // Copies the matches, so the result stays valid as more events arrive. From Design a, Resource
    // b, Design c, Of<Design>() gives a, c.
    std::vector<Kind> out;
    for (const auto& e : events) {
      if (const auto* k = std::get_if<Kind>(&e)) out.push_back(*k);
    }
    return out;
  }

  int initializeCount = 0;
  std::string lastGameKey, lastSecretKey;
  std::vector<Recorded> events;
};

}  // namespace engine::platform
