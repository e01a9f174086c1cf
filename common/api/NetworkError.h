#pragma once
#include <cstdint>
#include <string>

#include "common/api/INetworkError.h"
#include "common/api/NetworkErrorPayload.h"

namespace Orvane::Common::API {

// Why a named request failed: the address called, the HTTP status (0 when no
// response arrived), the outcome ("Connection Error", "Protocol Error" or
// "Data Processing Error"), the response body and that body read as the
// backend's error envelope.
class NetworkError : public INetworkError {
 public:
  static constexpr const char* CONNECTION_ERROR = "Connection Error";
  static constexpr const char* PROTOCOL_ERROR = "Protocol Error";
  static constexpr const char* DATA_PROCESSING_ERROR = "Data Processing Error";

  std::string endpoint;
  std::int64_t code = 0;
  std::string message;
  std::string payload;
  NetworkErrorPayload errorPayload;

  // The form for logs: "{message} {endpoint} {code}", where the address has
  // no query (the token address carries a key there) and the body is left
  // out (it may hold anything the server sent).
  std::string ToString() const;

  // A request that could not be sent for want of a sign-in (no response, so
  // code 0), worded for the player.
  static NetworkError NotSignedIn();

  const std::string& GetEndpoint() const override { return endpoint; }
  void SetEndpoint(std::string value) override { endpoint = std::move(value); }
  std::int64_t GetCode() const override { return code; }
  void SetCode(std::int64_t value) override { code = value; }
  const std::string& GetMessage() const override { return message; }
  void SetMessage(std::string value) override { message = std::move(value); }
  const std::string& GetPayload() const override { return payload; }
  void SetPayload(std::string value) override { payload = std::move(value); }
  const NetworkErrorPayload& GetErrorPayload() const override { return errorPayload; }
  void SetErrorPayload(NetworkErrorPayload value) override { errorPayload = std::move(value); }
};

}  // namespace Orvane::Common::API
