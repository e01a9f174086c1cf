#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/api/APIDataSO.h"
#include "common/api/IGetRequestHandler.h"
#include "common/api/IPostRequestHandler.h"
#include "common/api/NetworkError.h"
#include "common/api/NetworkErrorPayload.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace Orvane::Common::API {

// Every call of the game to the backend's named operations goes through here:
// the API id is looked up in the API table, the request is sent from a
// routine on the owner, and exactly one of the caller's callbacks gets the
// answer record or a NetworkError. It adds no authentication of its own:
// callers that need it pass the "authorization" header.
//
// Requests wait on the owner: when it is disabled or destroyed the waiting
// stops and no callback comes. The handler itself may be dropped as soon as a
// call returns.
class NetworkRequestHandler : public IPostRequestHandler, public IGetRequestHandler {
 public:
  NetworkRequestHandler(engine::MonoBehaviour* owner, std::shared_ptr<const APIDataSO> apiData);

  using IGetRequestHandler::Get;
  using IPostRequestHandler::PostForm;

  void PostForm(const std::string& path, const Form& form, RawCallback result, const Headers& headers) override;
  void PostForm(const std::string& path, const std::string& postJson, RawCallback result,
                const Headers& headers) override;
  void Get(const std::string& path, RawCallback result, const Headers& headers) override;
  // POST of JSON text whose caller needs the status too (0: no response),
  // to tell a definite refusal from a failure worth another try.
  using StatusCallback = std::function<void(long status, const std::string& body)>;
  void PostJsonWithStatus(const std::string& path, const std::string& postJson, StatusCallback result,
                          const Headers& headers);

  // The cache file is persistentDataPath/images/CreateMD5(url): a cached
  // picture comes back within this call; otherwise it is downloaded, cached
  // as PNG and then handed over. A failed download is logged and calls
  // nothing. The cache never expires.
  void LoadImage(const std::string& url, TextureCallback callback) override;

  // Logs the error's log form: outcome, address without its query, status.
  static void LogNetworkError(const NetworkError& error);
  // The body read as the error envelope; the default envelope for anything
  // else. Never fails.
  static NetworkErrorPayload GetErrorPayload(const std::string& text);
  // The MD5 digest of the text's ASCII bytes (every other character counts
  // as "?"), as 32 upper-case hexadecimal digits.
  static std::string CreateMD5(std::string_view input);
  // The folder of the picture cache.
  static std::filesystem::path ImageCacheFolder();

  // The download of LoadImage.
  static engine::Routine DownloadImage(std::string MediaUrl, TextureCallback callback);

 protected:
  void SendPost(const std::string& pathID, Form form, DeliverCallback deliver, FailCallback onFail,
                const Headers& headers) override;
  void SendGet(const std::string& pathID, DeliverCallback deliver, FailCallback onFail, RawCallback result,
               const Headers& headers) override;

 private:
  void SendNamed(HTTPMethods method, const std::string& pathID, std::optional<Form> form, DeliverCallback deliver,
                 FailCallback onFail, RawCallback result, const Headers& headers);
  void SendRaw(const std::string& path, std::optional<Form> form, std::optional<std::string> json,
               StatusCallback result, const Headers& headers);

  // Routines own everything they use: the handler may be gone while they wait.
  static engine::Routine NamedRequest(HTTPMethods method, std::string uri, std::optional<Form> form, Headers headers,
                                      DeliverCallback deliver, FailCallback fail, RawCallback result);
  static engine::Routine RawRequest(std::string uri, std::optional<Form> form, std::optional<std::string> json,
                                    Headers headers, StatusCallback result);
  static StatusCallback BodyOnly(RawCallback result);

  engine::Ref<engine::MonoBehaviour> owner;
  std::shared_ptr<const APIDataSO> apiData;
};

}  // namespace Orvane::Common::API
