#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class HttpMethod { Get, Post };
const char* HttpMethodName(HttpMethod method);

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// The platform's default time-outs: the game relies on them and sets none of
// its own.
inline constexpr std::chrono::milliseconds kDefaultConnectTimeout{15000};
inline constexpr std::chrono::milliseconds kDefaultTotalTimeout{60000};

// A request ready to go out. Headers are the caller's, in the order set; the
// content type travels on its own so a transport adds exactly one
// Content-Type header.
struct TransportRequest {
  HttpMethod method = HttpMethod::Get;
  std::string url;
  HttpHeaders headers;
  std::string body;         // bytes, POST only
  std::string contentType;  // empty: no Content-Type header
  std::chrono::milliseconds connectTimeout = kDefaultConnectTimeout;
  std::chrono::milliseconds totalTimeout = kDefaultTotalTimeout;
};

enum class TransportOutcome {
  Completed,            // a response arrived (any status)
  ConnectionError,      // no response: refused, name lookup, TLS, time-out, aborted
  DataProcessingError,  // a response arrived but its body could not be taken in
};

struct TransportResponse {
  TransportOutcome outcome = TransportOutcome::ConnectionError;
  long status = 0;
  HttpHeaders headers;
  std::string body;
  std::string error;  // short, for players and logs: never a body or a URL
};

// Moves requests over the wire. Everything happens on the main thread: Start
// only queues, and completions are delivered from Poll, which the web system
// calls once a frame.
class Transport {
 public:
  using Id = std::uint64_t;
  using Completion = std::function<void(TransportResponse)>;

  virtual ~Transport() = default;

  // Never calls onDone from inside Start, not even for a request that fails
  // at once. The returned id is never 0.
  virtual Id Start(TransportRequest request, Completion onDone) = 0;
  // Drops a started request; its completion is never called.
  virtual void Cancel(Id id) = 0;
  // Advances every transfer without blocking and calls the completions of
  // those that finished.
  virtual void Poll() = 0;
  virtual size_t ActiveCount() const = 0;
};

}  // namespace engine
