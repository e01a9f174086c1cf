#pragma once
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "common/api/INetworkFormData.h"
#include "common/api/NetworkCallbacks.h"
#include "common/api/NetworkError.h"
#include "engine/core/Json.h"

namespace Orvane::Common::API {

// Sends POSTs: named operations with a form body and a record answer, raw
// posts to a full address, and cached picture downloads. Every operation
// returns at once; results come later on the main loop.
class IPostRequestHandler {
 public:
  virtual ~IPostRequestHandler() = default;

  // Sends data.toForm() to the operation pathID. Exactly one of onSuccess
  // (with the answer read as a TReturnData) and onFail comes per request
  // sent; a missing callback is skipped. An unknown id, an id of a GET or an
  // empty address sends nothing and calls nothing.
  template <class TSentData, class TReturnData, class TNetworkError = NetworkError>
  requires std::is_constructible_v<TNetworkError, const NetworkError&>
  void Post(const std::string& pathID, const TSentData& data,
            std::type_identity_t<std::function<void(const TReturnData&)>> onSuccess,
            std::type_identity_t<std::function<void(const TNetworkError&)>> onFail, const Headers& headers = {}) {
    DeliverCallback deliver = [onSuccess = std::move(onSuccess)](const std::string& body) {
      TReturnData record{};
      if (!engine::json::Parse(body, record)) return false;
      if (onSuccess) onSuccess(record);
      return true;
    };
    SendPost(pathID, data.toForm(), std::move(deliver), AsFailCallback<TNetworkError>(std::move(onFail)), headers);
  }

  // The same without an answer record: any success answer calls onSuccess.
  template <class TSentData, class TNetworkError = NetworkError>
  requires std::is_constructible_v<TNetworkError, const NetworkError&>
  void Post(const std::string& pathID, const TSentData& data, std::function<void()> onSuccess,
            std::type_identity_t<std::function<void(const TNetworkError&)>> onFail, const Headers& headers = {}) {
    DeliverCallback deliver = [onSuccess = std::move(onSuccess)](const std::string&) {
      if (onSuccess) onSuccess();
      return true;
    };
    SendPost(pathID, data.toForm(), std::move(deliver), AsFailCallback<TNetworkError>(std::move(onFail)), headers);
  }

  // Raw POST of a form to a full address; `result` gets the response body
  // whatever the outcome (empty when no response arrived).
  virtual void PostForm(const std::string& path, const Form& form, RawCallback result, const Headers& headers) = 0;
  // Raw POST of JSON text ("Content-Type: application/json").
  virtual void PostForm(const std::string& path, const std::string& postJson, RawCallback result,
                        const Headers& headers) = 0;
  void PostForm(const std::string& path, const Form& form, RawCallback result) {
    PostForm(path, form, std::move(result), Headers{});
  }
  void PostForm(const std::string& path, const std::string& postJson, RawCallback result) {
    PostForm(path, postJson, std::move(result), Headers{});
  }

  // A picture from the disk cache, or downloaded and cached.
  virtual void LoadImage(const std::string& url, TextureCallback callback) = 0;

 protected:
  // The named POST behind both Post templates.
  virtual void SendPost(const std::string& pathID, Form form, DeliverCallback deliver, FailCallback onFail,
                        const Headers& headers) = 0;

  template <class TNetworkError>
  static FailCallback AsFailCallback(std::function<void(const TNetworkError&)> onFail) {
    if (!onFail) return nullptr;
    return [onFail = std::move(onFail)](const NetworkError& error) { onFail(TNetworkError(error)); };
  }
};

}  // namespace Orvane::Common::API
