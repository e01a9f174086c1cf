#pragma once

namespace Orvane::Common::API {

// Marks a record that travels to or from the backend; it has no operations.
class INetworkData {
 public:
  virtual ~INetworkData() = default;
};

}  // namespace Orvane::Common::API
