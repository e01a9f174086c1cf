#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/web/Transport.h"

namespace engine {

class WebRequest;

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
