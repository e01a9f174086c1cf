/*
 * Carries web requests from sending to their callbacks, with no callback run from Send or Abort
 * itself. Send checks a request and hands it to the transport, whose answer only moves it from the
 * active map to the ready list. Poll then empties that list, and Deliver publishes each result,
 * records it and runs the callback. Requests that fail early or are aborted in flight go through
 * the same list. All of this shares one WebState, whose generation number tells requests sent
 * before a drop from later ones.
 */
#include "engine/web/WebSystem.h"

#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"
#include "engine/web/CurlTransport.h"
#include "engine/web/Url.h"
#include "engine/web/WebRequest.h"

namespace engine {

namespace {

struct WebState {
  std::shared_ptr<Transport> transport;  // null: the default, made when first needed
  // Sent and in the transport, by transport id.
  std::unordered_map<Transport::Id, std::shared_ptr<WebRequest>> active;
  // Answered (or failed before reaching the transport); callbacks due on the
  // next Poll.
  std::vector<std::shared_ptr<WebRequest>> ready;
  // Bumped by every drop, so answers meant for an older world are ignored.
  std::uint64_t generation = 1;
  std::deque<WebRequestRecord> recent;
};

WebState& S() {
  static WebState s;
  return s;
}

StaticReset webReset([] { WebSystem::Reset(); });

}  // namespace

void WebSystem::SetTransport(std::shared_ptr<Transport> transport) {
  // Before the swap, because the ids in active belong to the old transport, which has to cancel
  // them.
  DropAll();
  S().transport = std::move(transport);
}

Transport& WebSystem::transport() {
  auto& s = S();
  if (!s.transport) s.transport = std::make_shared<CurlTransport>();
  return *s.transport;
}

size_t WebSystem::InFlightCount() { return S().active.size() + S().ready.size(); }

void WebSystem::Reset() {
  DropAll();
  S().transport.reset();
  S().recent.clear();
}

const std::deque<WebRequestRecord>& WebSystem::RecentRequests() { return S().recent; }

void WebSystem::DropAll() {
  auto& s = S();
  // Raised first, so an answer given during Cancel already counts as old and the lambda in Send
  // ignores it.
  ++s.generation;
  // Moved to locals because Drop destroys callbacks, and what that runs may send new requests;
  // those land in the emptied containers and stay.
  auto active = std::move(s.active);
  auto ready = std::move(s.ready);
  s.active.clear();
  s.ready.clear();

  std::vector<std::shared_ptr<WebRequest>> dropped;
  for (auto& [id, request] : active) {
    if (s.transport) s.transport->Cancel(id);
    dropped.push_back(std::move(request));
  }
  for (auto& request : ready) dropped.push_back(std::move(request));
  Drop(dropped);
}

void WebSystem::Drop(std::vector<std::shared_ptr<WebRequest>>& requests) {
  // Settle every request first, then let the callbacks go: destroying a
  // callback can destroy what it captured, which may touch requests again.
  std::vector<WebRequest::Callback> callbacks;
  for (auto& request : requests) {
    if (request->state_ == WebRequest::State::Done) continue;
    request->pending_ = {};
    request->pending_.outcome = TransportOutcome::ConnectionError;
    request->pending_.error = "Request aborted";
    request->Publish();
    callbacks.push_back(std::move(request->onComplete_));
    request->onComplete_ = nullptr;
  }
  callbacks.clear();
  requests.clear();
}

void WebSystem::FailSoon(const std::shared_ptr<WebRequest>& request, const char* error) {
  request->pending_ = {};
  request->pending_.outcome = TransportOutcome::ConnectionError;
  request->pending_.error = error;
  request->state_ = WebRequest::State::Pending;
  S().ready.push_back(request);
}

void WebSystem::Send(std::shared_ptr<WebRequest> request) {
  auto& s = S();
  request->state_ = WebRequest::State::Sending;
  // Set before the checks below, since FailSoon queues for Poll too, and Poll drops a request of
  // another generation without its callback.
  request->generation_ = s.generation;
  if (request->abortRequested_) return FailSoon(request, "Request aborted");
  if (request->invalidHeader_) return FailSoon(request, "Invalid request header");
  if (!Url::Parse(request->prepared_.url)) return FailSoon(request, "Malformed URL");

  // The answer's lambda holds the request weakly; the active map is what keeps a sent request
  // alive until it is answered or dropped.
  std::weak_ptr<WebRequest> weak = request;
  const auto generation = s.generation;
  const auto id = transport().Start(request->prepared_, [weak, generation](TransportResponse response) {
    auto r = weak.lock();
    auto& st = S();
    if (!r || generation != st.generation || r->state_ != WebRequest::State::Sending) return;
    st.active.erase(r->transportId_);
    r->pending_ = std::move(response);
    r->state_ = WebRequest::State::Pending;
    st.ready.push_back(std::move(r));
  });
  request->transportId_ = id;
  // An answer given inside Start has already put the request in ready as Pending; adding it to
  // active as well would count it twice.
  if (request->state_ == WebRequest::State::Sending) s.active.emplace(id, std::move(request));
}

void WebSystem::Abort(WebRequest& request) {
  auto& s = S();
  switch (request.state_) {
    case WebRequest::State::Created:
      request.abortRequested_ = true;
      break;
    case WebRequest::State::Sending: {
      auto it = s.active.find(request.transportId_);
      if (it == s.active.end()) break;
      auto owned = std::move(it->second);
      s.active.erase(it);
      if (s.transport) s.transport->Cancel(request.transportId_);
      FailSoon(owned, "Request aborted");
      break;
    }
    // The request stays queued, so unless it is dropped first its callback still runs, with the
    // error in place of the answer.
    case WebRequest::State::Pending:
      // Answered but not yet delivered: the caller asked to stop, so the
      // answer is not handed out.
      request.pending_ = {};
      request.pending_.outcome = TransportOutcome::ConnectionError;
      request.pending_.error = "Request aborted";
      break;
    case WebRequest::State::Done:
      break;
  }
}

void WebSystem::Deliver(const std::shared_ptr<WebRequest>& request) {
  request->Publish();
  const std::string line =
      std::string("web: ") + HttpMethodName(request->method()) + " " + Url::ForLog(request->url()) + " -> ";
  if (request->result() == WebRequestResult::ConnectionError ||
      request->result() == WebRequestResult::DataProcessingError) {
    Log::Write(LogLevel::Debug, line + WebRequestResultName(request->result()) + " (" + request->error() + ")");
  } else {
    Log::Write(LogLevel::Debug, line + std::to_string(request->responseCode()));
  }
  auto& recent = S().recent;
  recent.push_back(WebRequestRecord{request->method(), Url::ForLog(request->url()), request->responseCode(),
                                    WebRequestResultName(request->result())});
  while (recent.size() > kRecentRequests) recent.pop_front();
  // Taken out of the request before the call, so a callback that captured its own request does not
  // keep it alive afterwards.
  auto callback = std::move(request->onComplete_);
  request->onComplete_ = nullptr;
  if (callback) callback(*request);
}

void WebSystem::Poll() {
  auto& s = S();
  if (auto transport = s.transport) transport->Poll();

  auto batch = std::move(s.ready);
  s.ready.clear();
  std::vector<std::shared_ptr<WebRequest>> stale;
  for (auto& request : batch) {
    // Compared afresh for each request: with three of generation 1, a Reset in the first callback
    // makes the current one 2, and the other two go to stale. DropAll cannot reach them, as they
    // are in batch and no longer in ready.
    if (request->generation_ != s.generation) {
      // A callback reset the web system: this answer belongs to the old
      // world and is dropped like the others, without its callback.
      stale.push_back(std::move(request));
      continue;
    }
    if (request->state_ != WebRequest::State::Pending) continue;
    Deliver(request);
  }
  Drop(stale);
}

}  // namespace engine
