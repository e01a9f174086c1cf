#pragma once
#include <chrono>
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/web/Transport.h"

namespace engine {

// The game's transport: libcurl's multi interface, advanced without blocking
// once a frame from Poll. No threads of ours; curl resolves names on its own.
// TLS peers and host names are always verified. Redirects are followed (http
// and https only, at most kMaxRedirects).
class CurlTransport : public Transport {
 public:
  static constexpr long kMaxRedirects = 10;
  // A body larger than this is refused as a data-processing error rather
  // than held in memory.
  static constexpr size_t kDefaultMaxResponseBytes = size_t{64} << 20;

  explicit CurlTransport(size_t maxResponseBytes = kDefaultMaxResponseBytes);
  ~CurlTransport() override;
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  Id Start(TransportRequest request, Completion onDone) override;
  void Cancel(Id id) override;
  void Poll() override;
  size_t ActiveCount() const override { return transfers_.size() + failedAtStart_.size(); }
  // Sleeps until one of the transfers has something to do, or `longest` has
  // passed. The game never waits (it polls once a frame); a tool that drives
  // many requests without a frame loop waits here between polls.
  void Wait(std::chrono::milliseconds longest);

  struct Transfer;

 private:
  void Finish(Transfer& transfer, int curlCode);

  void* multi_ = nullptr;  // CURLM*
  size_t maxResponseBytes_;
  std::unordered_map<Id, std::unique_ptr<Transfer>> transfers_;
  // Requests curl would not take; they fail on the next Poll, never inside
  // Start.
  std::vector<std::pair<Id, Completion>> failedAtStart_;
  Id nextId_ = 0;
};

}  // namespace engine
