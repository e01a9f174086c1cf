#pragma once
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "common/api/NetworkCallbacks.h"
#include "common/api/NetworkError.h"
#include "engine/core/Json.h"

namespace Orvane::Common::API {

// Sends GETs: named operations with a record answer, and raw GETs of a full
// address. Every operation returns at once; results come later on the main
// loop.
class IGetRequestHandler {
 public:
  virtual ~IGetRequestHandler() = default;

  // A GET of the operation pathID; exactly one of onSuccess and onFail per
  // request sent. An unknown id, an id of a POST or an empty address sends
  // nothing and calls nothing.
  template <class TReturnData, class TNetworkError = NetworkError>
  void Get(const std::string& pathID, std::type_identity_t<std::function<void(const TReturnData&)>> onSuccess,
           std::type_identity_t<std::function<void(const TNetworkError&)>> onFail, const Headers& headers = {}) {
    SendGet(pathID, Deliver<TReturnData>(std::move(onSuccess)), AsFailCallback<TNetworkError>(std::move(onFail)),
            nullptr, headers);
  }
  // The same, and `result` gets the response body first, whatever the
  // outcome.
  template <class TReturnData, class TNetworkError = NetworkError>
  void Get(const std::string& pathID, std::type_identity_t<std::function<void(const TReturnData&)>> onSuccess,
           std::type_identity_t<std::function<void(const TNetworkError&)>> onFail, RawCallback result,
           const Headers& headers = {}) {
    SendGet(pathID, Deliver<TReturnData>(std::move(onSuccess)), AsFailCallback<TNetworkError>(std::move(onFail)),
            std::move(result), headers);
  }

  // Raw GET of a full address; `result` gets the response body whatever the
  // outcome (empty when no response arrived).
  virtual void Get(const std::string& path, RawCallback result, const Headers& headers) = 0;
  void Get(const std::string& path, RawCallback result) { Get(path, std::move(result), Headers{}); }

 protected:
  virtual void SendGet(const std::string& pathID, DeliverCallback deliver, FailCallback onFail, RawCallback result,
                       const Headers& headers) = 0;

 private:
  template <class TReturnData>
  static DeliverCallback Deliver(std::function<void(const TReturnData&)> onSuccess) {
    return [onSuccess = std::move(onSuccess)](const std::string& body) {
      TReturnData record{};
      if (!engine::json::Parse(body, record)) return false;
      if (onSuccess) onSuccess(record);
      return true;
    };
  }
  template <class TNetworkError>
  static FailCallback AsFailCallback(std::function<void(const TNetworkError&)> onFail) {
    if (!onFail) return nullptr;
    return [onFail = std::move(onFail)](const NetworkError& error) { onFail(TNetworkError(error)); };
  }
};

}  // namespace Orvane::Common::API
