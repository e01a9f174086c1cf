#pragma once
#include <string>

#include "common/api/INetworkFormData.h"

namespace Orvane::Common::UI {

// The hobbies as one form field "hobbies": names separated by ",".
class HobbiesNetworkFormData : public Orvane::Common::API::INetworkFormData {
 public:
  std::string hobbies;

  HobbiesNetworkFormData() = default;
  explicit HobbiesNetworkFormData(std::string value) : hobbies(std::move(value)) {}
  Orvane::Common::API::Form toForm() const override { return {{"hobbies", hobbies}}; }
};

}  // namespace Orvane::Common::UI
