/*
 * Abstract accessors through which callers read and fill in a failed request. The string and
 * payload getters return references, so an implementation must keep those values stored, and
 * callers must copy whatever should outlive the error.
 */
#pragma once
#include <cstdint>
#include <string>

#include "common/api/NetworkErrorPayload.h"

namespace Orvane::Common::API {

// A failed request as the callers see it.
class INetworkError {
 public:
  virtual ~INetworkError() = default;

  virtual const std::string& GetEndpoint() const = 0;
  virtual void SetEndpoint(std::string value) = 0;
  virtual std::int64_t GetCode() const = 0;
  virtual void SetCode(std::int64_t value) = 0;
  virtual const std::string& GetMessage() const = 0;
  virtual void SetMessage(std::string value) = 0;
  virtual const std::string& GetPayload() const = 0;
  virtual void SetPayload(std::string value) = 0;
  virtual const NetworkErrorPayload& GetErrorPayload() const = 0;
  // Separate from SetPayload; nothing in this interface keeps the two in step.
  virtual void SetErrorPayload(NetworkErrorPayload value) = 0;
};

}  // namespace Orvane::Common::API
