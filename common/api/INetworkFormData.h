#pragma once
#include <string>
#include <utility>
#include <vector>

namespace Orvane::Common::API {

// Text fields (name, value) in the order they are sent.
using Form = std::vector<std::pair<std::string, std::string>>;

// A request record that is sent as a form body.
class INetworkFormData {
 public:
  virtual ~INetworkFormData() = default;
  virtual Form toForm() const = 0;
};

}  // namespace Orvane::Common::API
