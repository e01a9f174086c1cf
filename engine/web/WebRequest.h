#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/web/Transport.h"

namespace engine {

enum class WebRequestResult { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };
const char* WebRequestResultName(WebRequestResult result);

// One HTTP request as the game makes it: build it with a factory, set headers,
// send it with a completion callback, read the outcome in the callback.
//
// The callback runs exactly once per request sent, always from
// WebSystem::Poll on the main loop and never inside SendWebRequest, also when
// the request fails at once (a malformed URL, a refused header). The web
// system keeps the request alive until its callback has returned, so the
// caller may drop its handle; the callback's own captures may be gone by then
// and must be checked (Ref, Instance) before use.
//
// Outcomes: Success is a response with a status below 400; ProtocolError a
// response with a status of 400 or more (the status, headers and body are
// kept); ConnectionError no response at all (refused, name lookup, TLS,
// time-out, aborted; status 0, empty body); DataProcessingError a response
// whose body could not be taken in (too large, bad encoding).
class WebRequest : public std::enable_shared_from_this<WebRequest> {
  struct Key {};

 public:
  using Form = std::vector<std::pair<std::string, std::string>>;
  using Callback = std::function<void(WebRequest&)>;

  static std::shared_ptr<WebRequest> Get(std::string url);
  // A form POST: the fields in the given order, application/x-www-form-urlencoded.
  static std::shared_ptr<WebRequest> Post(std::string url, const Form& form);
  // A POST of a body as given, for example JSON with "application/json".
  static std::shared_ptr<WebRequest> PostRaw(std::string url, std::string body, std::string contentType);
  // A GET whose body is an image; the bytes are kept for the decoder.
  static std::shared_ptr<WebRequest> GetTexture(std::string url);

  WebRequest(Key, HttpMethod method, std::string url);
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  // Sets a header, replacing one of the same name (names compare without
  // case). "Content-Type" replaces the request's content type. Returns false,
  // and the request will fail as a connection error when sent, for a name
  // that is not an HTTP token or a value with a line break or other control
  // character: better no request than one that goes out without, say, its
  // authorization. Also false once the request was sent.
  bool SetRequestHeader(std::string_view name, std::string_view value);
  // The whole request's time-out; zero restores the platform default. A
  // time-out is a connection error.
  void SetTimeout(std::chrono::milliseconds total);
  std::chrono::milliseconds timeout() const { return prepared_.totalTimeout; }

  // Sends the request; onComplete runs later from WebSystem::Poll. Sending a
  // request twice is a mistake: it is logged and ignored.
  void SendWebRequest(Callback onComplete);
  // Stops the request. Its callback still comes, once, on the next Poll, with
  // ConnectionError "Request aborted". No effect once it is done.
  void Abort();

  // What will be (or was) sent.
  HttpMethod method() const { return prepared_.method; }
  const std::string& url() const { return prepared_.url; }
  const HttpHeaders& requestHeaders() const { return prepared_.headers; }
  const std::string& requestBody() const { return prepared_.body; }
  const std::string& contentType() const { return prepared_.contentType; }
  bool isTextureRequest() const { return texture_; }

  // The outcome, readable from the callback on.
  bool isDone() const { return state_ == State::Done; }
  WebRequestResult result() const { return result_; }
  long responseCode() const { return responseCode_; }
  const std::string& text() const { return body_; }
  std::span<const unsigned char> data() const {
    return {reinterpret_cast<const unsigned char*>(body_.data()), body_.size()};
  }
  // Empty on success; a short message otherwise ("HTTP 404", "Request
  // timeout", "Malformed URL", ...). Never a body or a URL.
  const std::string& error() const { return error_; }
  // The first response header of that name (without case), or nullopt.
  std::optional<std::string> GetResponseHeader(std::string_view name) const;
  const HttpHeaders& responseHeaders() const { return responseHeaders_; }

 private:
  friend class WebSystem;
  enum class State { Created, Sending, Pending, Done };

  // Makes a pending answer the request's outcome.
  void Publish();

  TransportRequest prepared_;
  bool texture_ = false;
  bool invalidHeader_ = false;
  bool abortRequested_ = false;

  State state_ = State::Created;
  Callback onComplete_;
  std::uint64_t generation_ = 0;
  Transport::Id transportId_ = 0;
  TransportResponse pending_;

  WebRequestResult result_ = WebRequestResult::InProgress;
  long responseCode_ = 0;
  std::string body_;
  HttpHeaders responseHeaders_;
  std::string error_;
};

}  // namespace engine
