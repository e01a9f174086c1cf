/*
 * Sends HTTP requests from routines on an owner object and keeps downloaded pictures in a disk
 * cache. Named calls look their address up in the API table and end in NamedRequest, which offers
 * a successful body to the caller and turns everything else into a NetworkError. Calls by address
 * end in RawRequest, which passes on what came without judging the outcome. Pictures go through
 * LoadImage, which answers from the cache or starts DownloadImage. The routines are static and
 * take their arguments by value, so they do not need the handler while they wait.
 */
#include "common/api/NetworkRequestHandler.h"

#include <openssl/evp.h>

#include <system_error>

#include "engine/core/Application.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/platform/Image.h"
#include "engine/web/Url.h"
#include "engine/web/WebRequest.h"

namespace Orvane::Common::API {

namespace {

// JSON wins over a form, and a request with neither is a GET. Presence decides, not content: an
// empty JSON string still makes a POST.
std::shared_ptr<engine::WebRequest> MakeRequest(const std::string& uri, const std::optional<Form>& form,
                                                const std::optional<std::string>& json) {
  if (json) return engine::WebRequest::PostRaw(uri, *json, "application/json");
  if (form) return engine::WebRequest::Post(uri, *form);
  return engine::WebRequest::Get(uri);
}

void SetHeaders(engine::WebRequest& request, const Headers& headers) {
  // A header the request refuses (a line break in a value) makes the request
  // fail when sent, so it never goes out without it.
  for (const auto& header : headers) request.SetRequestHeader(header.first, header.second);
}

// NamedRequest changes Success to DataProcessingError before it asks, so only failures are worded
// here. A value without a case of its own reads as a connection error.
const char* OutcomeMessage(engine::WebRequestResult result) {
  switch (result) {
    case engine::WebRequestResult::ProtocolError:
      return NetworkError::PROTOCOL_ERROR;
    case engine::WebRequestResult::DataProcessingError:
      return NetworkError::DATA_PROCESSING_ERROR;
    default:
      return NetworkError::CONNECTION_ERROR;
  }
}

// The digest serves as the file name because it is plain hexadecimal digits, while an address
// contains slashes. Lookup and storing both come here, so they agree on the name.
std::filesystem::path CacheFileOf(const std::string& url) {
  return NetworkRequestHandler::ImageCacheFolder() / NetworkRequestHandler::CreateMD5(url);
}

}  // namespace

NetworkRequestHandler::NetworkRequestHandler(engine::MonoBehaviour* owner, std::shared_ptr<const APIDataSO> apiData)
    : owner(owner), apiData(std::move(apiData)) {}

void NetworkRequestHandler::SendPost(const std::string& pathID, Form form, DeliverCallback deliver, FailCallback onFail,
                                     const Headers& headers) {
  SendNamed(HTTPMethods::Post, pathID, std::move(form), std::move(deliver), std::move(onFail), nullptr, headers);
}

void NetworkRequestHandler::SendGet(const std::string& pathID, DeliverCallback deliver, FailCallback onFail,
                                    RawCallback result, const Headers& headers) {
  SendNamed(HTTPMethods::Get, pathID, std::nullopt, std::move(deliver), std::move(onFail), std::move(result), headers);
}

// Shared by SendPost and SendGet. The method must match the table as well as the id: an entry
// listed as Get is not sent through SendPost. When a check fails, no callback comes.
void NetworkRequestHandler::SendNamed(HTTPMethods method, const std::string& pathID, std::optional<Form> form,
                                      DeliverCallback deliver, FailCallback onFail, RawCallback result,
                                      const Headers& headers) {
  engine::MonoBehaviour* host = owner.get();
  if (!host || !apiData) return;
  const NetworkAPIPath* path = apiData->networkAPI.Find(pathID);
  // A table without the id is a configuration fault that the callers' own
  // waiting screens make visible; nothing is sent.
  if (!path || path->method != method || path->uri.empty()) return;
  // Every failure is logged, after the caller has handled it.
  FailCallback fail = [onFail = std::move(onFail)](const NetworkError& error) {
    if (onFail) onFail(error);
    LogNetworkError(error);
  };
  // The routine gets its own copy of the address, because path points into the table and the table
  // may be gone while the request waits.
  host->StartCoroutine(NamedRequest(method, path->uri, std::move(form), headers, std::move(deliver), std::move(fail),
                                    std::move(result)));
}

// The order is fixed: result sees the body whatever the outcome, then deliver judges a successful
// one, and fail gets the rest. For example, an answer with status 200 whose body deliver rejects
// ends as "Data Processing Error" with code 200.
engine::Routine NetworkRequestHandler::NamedRequest(HTTPMethods method, std::string uri, std::optional<Form> form,
                                                    Headers headers, DeliverCallback deliver, FailCallback fail,
                                                    RawCallback result) {
  // The form is dropped unless the method is Post, since MakeRequest would turn a GET that carries
  // one into a POST.
  auto request = MakeRequest(uri, method == HTTPMethods::Post ? form : std::nullopt, std::nullopt);
  SetHeaders(*request, headers);
  // The completion callback does nothing. The loop polls isDone instead, so the caller's callbacks
  // run inside this routine and stop with it.
  request->SendWebRequest([](engine::WebRequest&) {});
  while (!request->isDone()) co_await engine::NextFrame();

  const std::string body = request->text();
  if (result) result(body);
  engine::WebRequestResult outcome = request->result();
  if (outcome == engine::WebRequestResult::Success) {
    // A success answer that is not the expected record cannot be used: it
    // fails like any answer that cannot be processed.
    if (!deliver || deliver(body)) co_return;
    outcome = engine::WebRequestResult::DataProcessingError;
  }
  NetworkError error;
  error.endpoint = uri;
  error.code = request->responseCode();
  error.message = OutcomeMessage(outcome);
  error.payload = body;
  // A body that is not the envelope, such as an empty one, leaves error false and both texts
  // empty; message and code still tell what happened.
  error.errorPayload = GetErrorPayload(body);
  fail(error);
}

void NetworkRequestHandler::PostForm(const std::string& path, const Form& form, RawCallback result,
                                     const Headers& headers) {
  SendRaw(path, form, std::nullopt, BodyOnly(std::move(result)), headers);
}

void NetworkRequestHandler::PostForm(const std::string& path, const std::string& postJson, RawCallback result,
                                     const Headers& headers) {
  SendRaw(path, std::nullopt, postJson, BodyOnly(std::move(result)), headers);
}

void NetworkRequestHandler::PostJsonWithStatus(const std::string& path, const std::string& postJson,
                                               StatusCallback result, const Headers& headers) {
  SendRaw(path, std::nullopt, postJson, std::move(result), headers);
}

// A null callback stays null, so the check in RawRequest still works. Wrapped in a lambda it would
// look callable, and calling it would throw.
NetworkRequestHandler::StatusCallback NetworkRequestHandler::BodyOnly(RawCallback result) {
  if (!result) return nullptr;
  return [result = std::move(result)](long, const std::string& body) { result(body); };
}

void NetworkRequestHandler::Get(const std::string& path, RawCallback result, const Headers& headers) {
  SendRaw(path, std::nullopt, std::nullopt, BodyOnly(std::move(result)), headers);
}

// Common end of the calls by address; its callers set form or json or neither, but not both. With
// no owner or an empty address it returns without calling result.
void NetworkRequestHandler::SendRaw(const std::string& path, std::optional<Form> form, std::optional<std::string> json,
                                    StatusCallback result, const Headers& headers) {
  engine::MonoBehaviour* host = owner.get();
  if (!host || path.empty()) return;
  host->StartCoroutine(RawRequest(path, std::move(form), std::move(json), headers, std::move(result)));
}

// Success and failure are reported alike: without a response the callback gets status 0 and an
// empty body, and the caller has to tell the cases apart.
engine::Routine NetworkRequestHandler::RawRequest(std::string uri, std::optional<Form> form,
                                                  std::optional<std::string> json, Headers headers,
                                                  StatusCallback result) {
  auto request = MakeRequest(uri, form, json);
  SetHeaders(*request, headers);
  request->SendWebRequest([](engine::WebRequest&) {});
  while (!request->isDone()) co_await engine::NextFrame();
  if (result) result(request->responseCode(), request->text());
}

void NetworkRequestHandler::LogNetworkError(const NetworkError& error) { engine::Log::Error(error.ToString()); }

// On failure a fresh envelope is returned instead of payload, so nothing a failed parse may have
// left in it gets out.
NetworkErrorPayload NetworkRequestHandler::GetErrorPayload(const std::string& text) {
  NetworkErrorPayload payload;
  if (!engine::json::Parse(text, payload)) return NetworkErrorPayload{};
  return payload;
}

// The text is split into characters before the replacement, so a character of several UTF-8 bytes
// becomes one "?" and not one for each byte.
std::string NetworkRequestHandler::CreateMD5(std::string_view input) {
  std::string ascii;
  for (char32_t c : engine::text::ToUtf32(input)) ascii += c < 0x80 ? static_cast<char>(c) : '?';
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // The result is an empty string when the digest cannot be computed.
  if (EVP_Digest(ascii.data(), ascii.size(), digest, &length, EVP_md5(), nullptr) != 1) return "";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned int i = 0; i < length; ++i) {
    // The high half comes first, so the byte 0x3F is written as "3F"; the 16 bytes of an MD5
    // digest give 32 digits.
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 0x0F];
  }
  return out;
}

std::filesystem::path NetworkRequestHandler::ImageCacheFolder() {
  return engine::Application::persistentDataPath() / "images";
}

// On a cache hit the callback runs before this returns, so a caller must have its state ready
// before the call. On a miss it comes in a later frame, from the owner's routine.
void NetworkRequestHandler::LoadImage(const std::string& url, TextureCallback callback) {
  engine::MonoBehaviour* host = owner.get();
  if (!host || url.empty()) return;
  // With an error code these file calls do not throw on file system errors; if the existence check
  // fails, the picture counts as not cached and is downloaded.
  std::error_code ec;
  std::filesystem::create_directories(ImageCacheFolder(), ec);
  const auto file = CacheFileOf(url);
  if (std::filesystem::exists(file, ec)) {
    // This text stays when the file cannot be read at all; DecodeImage gets the string to explain
    // a failed decode.
    std::string reason = "unreadable";
    if (auto bytes = engine::ReadFile(file)) {
      if (auto image = engine::platform::DecodeImage(*bytes, &reason)) {
        if (callback) callback(std::make_shared<const engine::platform::Image>(std::move(*image)));
        return;
      }
    }
    // A damaged cache file would hide the picture for ever; fetch it again.
    engine::Log::Warning("Cached image " + file.filename().string() + " is damaged (" + reason +
                         "); downloading it again");
    std::filesystem::remove(file, ec);
  }
  host->StartCoroutine(DownloadImage(url, std::move(callback)));
}

// Decoding comes before caching, so bytes that are not a picture are never stored. Both early
// exits log and leave the callback uncalled.
engine::Routine NetworkRequestHandler::DownloadImage(std::string MediaUrl, TextureCallback callback) {
  auto request = engine::WebRequest::GetTexture(MediaUrl);
  request->SendWebRequest([](engine::WebRequest&) {});
  while (!request->isDone()) co_await engine::NextFrame();
  if (request->result() != engine::WebRequestResult::Success) {
    engine::Log::Error("Image download failed: " + request->error() + " " + engine::Url::ForLog(MediaUrl));
    co_return;
  }
  std::string reason;
  auto image = engine::platform::DecodeImage(request->text(), &reason);
  if (!image) {
    engine::Log::Error("Downloaded image could not be decoded: " + reason + " " + engine::Url::ForLog(MediaUrl));
    co_return;
  }
  auto texture = std::make_shared<const engine::platform::Image>(std::move(*image));
  std::string error;
  // Caching may fail without losing the picture: a failed encode or write is logged and the
  // callback still runs. The cache holds this new PNG, not the bytes that were downloaded.
  if (auto png = engine::platform::EncodePng(*texture, &error)) {
    std::error_code ec;
    // Repeated here because this routine is public and can be started without LoadImage.
    std::filesystem::create_directories(ImageCacheFolder(), ec);
    if (!engine::WriteFileAtomic(CacheFileOf(MediaUrl), *png, &error)) engine::Log::Error("Image not cached: " + error);
  } else {
    engine::Log::Error("Image not cached: " + error);
  }
  if (callback) callback(texture);
}

}  // namespace Orvane::Common::API
