/*
 * Carries one HTTP request from its factory to its outcome, while WebSystem does the sending. The
 * factories and setters fill prepared_; SendWebRequest then stores the callback and hands the
 * request over. Once an answer lies in pending_, Publish turns it into the result, status,
 * headers, body and error that callers read. state_ marks the progress: headers and sending are
 * accepted only while it is Created.
 */
#include "engine/web/WebRequest.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/web/Url.h"
#include "engine/web/WebSystem.h"

namespace engine {

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads b for as long as a lasts.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

// RFC 9110 token characters.
bool IsHeaderName(std::string_view name) {
  static constexpr std::string_view kSymbols = "!#$%&'*+-.^_`|~";
  return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isalnum(c) || kSymbols.find(static_cast<char>(c)) != std::string_view::npos;
  });
}

// No CR, LF, NUL or other control character except a tab: nothing that could
// end the header line early and smuggle in another.
bool IsHeaderValue(std::string_view value) {
  return std::none_of(value.begin(), value.end(), [](unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; });
}

}  // namespace

const char* WebRequestResultName(WebRequestResult result) {
  switch (result) {
    case WebRequestResult::InProgress:
      return "InProgress";
    case WebRequestResult::Success:
      return "Success";
    case WebRequestResult::ConnectionError:
      return "ConnectionError";
    case WebRequestResult::ProtocolError:
      return "ProtocolError";
    case WebRequestResult::DataProcessingError:
      return "DataProcessingError";
  }
  return "InProgress";
}

// Public because std::make_shared has to call it; the private Key steers callers to the factories,
// whose shared ownership shared_from_this relies on.
WebRequest::WebRequest(Key, HttpMethod method, std::string url) {
  prepared_.method = method;
  prepared_.url = std::move(url);
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::make_shared<WebRequest>(Key{}, HttpMethod::Get, std::move(url));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, const Form& form) {
  auto r = std::make_shared<WebRequest>(Key{}, HttpMethod::Post, std::move(url));
  r->prepared_.body = Url::FormEncode(form);
  r->prepared_.contentType = "application/x-www-form-urlencoded";
  return r;
}

// The body is not escaped or checked against the content type.
std::shared_ptr<WebRequest> WebRequest::PostRaw(std::string url, std::string body, std::string contentType) {
  auto r = std::make_shared<WebRequest>(Key{}, HttpMethod::Post, std::move(url));
  r->prepared_.body = std::move(body);
  r->prepared_.contentType = std::move(contentType);
  return r;
}

std::shared_ptr<WebRequest> WebRequest::GetTexture(std::string url) {
  auto r = Get(std::move(url));
  // The request goes out like a plain GET; the flag only tells others how the body is to be used.
  r->texture_ = true;
  return r;
}

bool WebRequest::SetRequestHeader(std::string_view name, std::string_view value) {
  if (state_ != State::Created) {
    Log::Error("WebRequest: header set after the request was sent");
    return false;
  }
  if (!IsHeaderName(name) || !IsHeaderValue(value)) {
    // The value may be a token: it stays out of the log.
    Log::Error(IsHeaderName(name) ? "WebRequest: invalid value for header " + std::string(name)
                                  : std::string("WebRequest: invalid header name"));
    // No later call here clears this flag, so setting the same header again with a good value does
    // not rescue the request.
    invalidHeader_ = true;
    return false;
  }
  // Matching without case sends "content-type" here too; in the list it would become a second
  // Content-Type header.
  if (EqualsNoCase(name, "Content-Type")) {
    prepared_.contentType = std::string(value);
    return true;
  }
  auto& headers = prepared_.headers;
  auto it = std::find_if(headers.begin(), headers.end(), [&](const auto& h) { return EqualsNoCase(h.first, name); });
  if (it != headers.end()) {
    // The position and the spelling of the first call stay: "X-Id" followed by "x-id" keeps "X-Id"
    // with the new value.
    it->second = std::string(value);
  } else {
    headers.emplace_back(std::string(name), std::string(value));
  }
  return true;
}

void WebRequest::SetTimeout(std::chrono::milliseconds total) {
  // Negative values count as zero, so both give the default of 60000 ms and a transport never
  // receives them as a time-out.
  prepared_.totalTimeout = total.count() > 0 ? total : kDefaultTotalTimeout;
}

void WebRequest::SendWebRequest(Callback onComplete) {
  // Checked before the callback is stored, so a second call cannot replace the callback of the
  // first; its own is dropped.
  if (state_ != State::Created) {
    Log::Error(std::string("WebRequest: sent twice: ") + HttpMethodName(prepared_.method) + " " +
               Url::ForLog(prepared_.url));
    return;
  }
  onComplete_ = std::move(onComplete);
  // Passes an owning pointer, so the request can outlive the caller's handle. This needs an
  // existing shared owner, which the factories provide.
  WebSystem::Send(shared_from_this());
}

void WebRequest::Abort() { WebSystem::Abort(*this); }

std::optional<std::string> WebRequest::GetResponseHeader(std::string_view name) const {
  // Searched in stored order, so for a repeated header such as Set-Cookie only the first value
  // comes back; responseHeaders() has them all.
  for (const auto& [n, v] : responseHeaders_) {
    if (EqualsNoCase(n, name)) return v;
  }
  return std::nullopt;
}

void WebRequest::Publish() {
  TransportResponse r = std::move(pending_);
  // Moving leaves the strings in an unspecified state; this puts the pending answer back to its
  // defaults.
  pending_ = {};
  state_ = State::Done;
  switch (r.outcome) {
    case TransportOutcome::Completed:
      responseCode_ = r.status;
      responseHeaders_ = std::move(r.headers);
      body_ = std::move(r.body);
      // Only the status decides: 304 is a Success, while 404 becomes a ProtocolError with the text
      // "HTTP 404" and still keeps its body.
      if (r.status >= 400) {
        result_ = WebRequestResult::ProtocolError;
        error_ = "HTTP " + std::to_string(r.status);
      } else {
        result_ = WebRequestResult::Success;
      }
      break;
    case TransportOutcome::DataProcessingError:
      result_ = WebRequestResult::DataProcessingError;
      responseCode_ = r.status;
      responseHeaders_ = std::move(r.headers);
      body_ = std::move(r.body);
      // The fallback text ensures that a failure never has an empty error, which would read as
      // success.
      error_ = r.error.empty() ? "Data processing error" : std::move(r.error);
      break;
    case TransportOutcome::ConnectionError:
      result_ = WebRequestResult::ConnectionError;
      // Forced to 0 whatever the transport reported; headers and body are not taken over and stay
      // empty.
      responseCode_ = 0;
      error_ = r.error.empty() ? "Connection error" : std::move(r.error);
      break;
  }
}

}  // namespace engine
