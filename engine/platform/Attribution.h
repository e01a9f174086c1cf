#pragma once
#include <map>
#include <memory>
#include <string>

namespace engine::platform {

// The attribution and deep-link SDK: named events with a map of text values
// (sign-ups, sign-ins, premium-currency purchases).
class Attribution {
 public:
  using Values = std::map<std::string, std::string>;

  virtual ~Attribution() = default;
  virtual void TrackEvent(const std::string& name, const Values& values) = 0;

  static Attribution& Get();
  static void Set(std::unique_ptr<Attribution> implementation);
};

}  // namespace engine::platform
