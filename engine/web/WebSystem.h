#pragma once
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/web/Transport.h"

namespace engine {

class WebRequest;

// One finished request as the inspector shows it: what a support person may
// see. No body, no header and no query (those carry tokens and keys).
struct WebRequestRecord {
  HttpMethod method = HttpMethod::Get;
  std::string address;  // Url::ForLog form: scheme://host[:port]/path
  long status = 0;      // 0 when no response arrived
  std::string result;   // WebRequestResultName
};

// The class-wide home of web requests: the current transport (libcurl unless
// a test installs another), the requests in flight, and the once-a-frame Poll
// that delivers their callbacks.
//
// Every new World resets it: requests in flight are dropped without their
// callbacks (a new world must never get the old one's answers) and the
// default transport comes back.
class WebSystem {
 public:
  // Replaces the transport. Requests in flight on the old one are dropped
  // without their callbacks.
  static void SetTransport(std::shared_ptr<Transport> transport);
  // The current transport, making the default CurlTransport if none is set.
  static Transport& transport();

  // Advances the transport and runs the callbacks of finished requests.
  // Called by the World once a frame. A request sent or aborted from a
  // callback completes on a later Poll.
  static void Poll();
  // Requests sent whose callback has not run yet.
  static size_t InFlightCount();

  // The last kRecentRequests requests delivered, oldest first. Kept across
  // worlds only until the next Reset.
  static constexpr size_t kRecentRequests = 50;
  static const std::deque<WebRequestRecord>& RecentRequests();

  // What a new World does (registered with StaticReset).
  static void Reset();

 private:
  friend class WebRequest;
  static void Send(std::shared_ptr<WebRequest> request);
  static void Abort(WebRequest& request);
  static void DropAll();
  static void Drop(std::vector<std::shared_ptr<WebRequest>>& requests);
  static void FailSoon(const std::shared_ptr<WebRequest>& request, const char* error);
  static void Deliver(const std::shared_ptr<WebRequest>& request);
};

}  // namespace engine
