/*
 * Plays back prepared answers through the start, poll and complete cycle of a real transport.
 * Start chooses the answer immediately, from the queue first and then from the handler, but only
 * parks it in pending_. Poll counts the delays down and delivers what is due. Meanwhile
 * delivering_ points at Poll's local batch, so Cancel can still reach answers that have left
 * pending_.
 */
#include "engine/web/ScriptedTransport.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/web/Url.h"

namespace engine {

ScriptedTransport::Answer ScriptedTransport::Answer::Ok(std::string body) { return Status(200, std::move(body)); }

ScriptedTransport::Answer ScriptedTransport::Answer::Status(long status, std::string body) {
  Answer a;
  a.status = status;
  a.body = std::move(body);
  return a;
}

ScriptedTransport::Answer ScriptedTransport::Answer::Json(std::string body, long status) {
  Answer a = Status(status, std::move(body));
  a.headers.emplace_back("Content-Type", "application/json");
  return a;
}

ScriptedTransport::Answer ScriptedTransport::Answer::ConnectionFailure(std::string error) {
  Answer a;
  a.outcome = TransportOutcome::ConnectionError;
  a.status = 0;
  a.error = std::move(error);
  return a;
}

// The status keeps its default of 200: a response did arrive, only its body failed.
ScriptedTransport::Answer ScriptedTransport::Answer::DataFailure(std::string error) {
  Answer a;
  a.outcome = TransportOutcome::DataProcessingError;
  a.error = std::move(error);
  return a;
}

void ScriptedTransport::Enqueue(HttpMethod method, std::string url, Answer answer) {
  queued_.push_back({method, std::move(url), std::move(answer)});
}

Transport::Id ScriptedTransport::Start(TransportRequest request, Completion onDone) {
  std::optional<Answer> answer;
  auto it = std::find_if(queued_.begin(), queued_.end(),
                         [&](const Queued& q) { return q.method == request.method && q.url == request.url; });
  if (it != queued_.end()) {
    answer = std::move(it->answer);
    queued_.erase(it);
  } else if (handler_) {
    // The handler runs before the request is recorded, so requests() does not hold it yet.
    answer = handler_(request);
  }
  if (!answer) {
    Log::Warning(std::string("ScriptedTransport: no answer for ") + HttpMethodName(request.method) + " " +
                 Url::ForLog(request.url));
    answer = Answer::ConnectionFailure();
  }
  requests_.push_back(std::move(request));

  TransportResponse response;
  response.outcome = answer->outcome;
  // Answer's status defaults to 200, so a hand-built connection error needs it forced to 0.
  response.status = answer->outcome == TransportOutcome::ConnectionError ? 0 : answer->status;
  response.headers = std::move(answer->headers);
  response.body = std::move(answer->body);
  response.error = std::move(answer->error);
  const Id id = ++nextId_;
  // Poll looks for exactly 0, so a negative delay would count away from it and never be delivered.
  pending_.push_back({id, std::max(0, answer->delayFrames), std::move(response), std::move(onDone)});
  return id;
}

void ScriptedTransport::Cancel(Id id) {
  std::erase_if(pending_, [id](const Pending& p) { return p.id == id; });
  if (delivering_) {
    for (auto& p : *delivering_) {
      // Clearing the callback instead of erasing the entry keeps Poll's loop over the batch valid.
      if (p.id == id) p.onDone = nullptr;
    }
  }
}

void ScriptedTransport::Poll() {
  // Take the due answers out first: a completion may start or cancel requests.
  std::vector<Pending> due;
  // With a delay of 2, successive polls see 2, 1 and 0, and the third delivers.
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->framesLeft == 0) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      --it->framesLeft;
      ++it;
    }
  }
  // Saved and restored so that a completion may itself call Poll.
  auto* outer = delivering_;
  delivering_ = &due;
  for (auto& p : due) {
    if (!p.onDone) continue;
    // Moved to a local so that a completion cancelling its own id does not destroy the function
    // while it runs.
    auto onDone = std::move(p.onDone);
    p.onDone = nullptr;
    onDone(std::move(p.response));
  }
  delivering_ = outer;
}

}  // namespace engine
