#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/web/Transport.h"

namespace engine {

// The transport of unit tests: answers come from a queue of canned responses
// per method and URL, or from a handler, and every request sent is recorded so
// a test can check what went out. A request with no answer fails as a
// connection error, like a server that is not there.
class ScriptedTransport : public Transport {
 public:
  struct Answer {
    TransportOutcome outcome = TransportOutcome::Completed;
    long status = 200;
    std::string body;
    HttpHeaders headers;
    std::string error;
    // Polls to wait before the answer arrives; 0 answers on the first Poll
    // after the request was sent, n on the (n+1)-th.
    int delayFrames = 0;

    static Answer Ok(std::string body = {});
    static Answer Status(long status, std::string body = {});
    static Answer Json(std::string body, long status = 200);
    static Answer ConnectionFailure(std::string error = "Cannot connect to destination host");
    static Answer DataFailure(std::string error = "Failed to process response data");
    Answer& After(int frames) {
      delayFrames = frames;
      return *this;
    }
    Answer& WithHeader(std::string name, std::string value) {
      headers.emplace_back(std::move(name), std::move(value));
      return *this;
    }
  };
  // Sees each request that no queued answer matched; nullopt leaves it
  // unanswered (a connection error).
  using Handler = std::function<std::optional<Answer>(const TransportRequest&)>;

  // Answers the next request with this method and exactly this URL (query
  // included). Several answers for one request line are used in order.
  void Enqueue(HttpMethod method, std::string url, Answer answer);
  void EnqueueGet(std::string url, Answer answer) { Enqueue(HttpMethod::Get, std::move(url), std::move(answer)); }
  void EnqueuePost(std::string url, Answer answer) { Enqueue(HttpMethod::Post, std::move(url), std::move(answer)); }
  void SetHandler(Handler handler) { handler_ = std::move(handler); }

  // Every request sent, in order, including cancelled and unanswered ones.
  const std::vector<TransportRequest>& requests() const { return requests_; }
  const TransportRequest& lastRequest() const { return requests_.back(); }
  size_t QueuedAnswerCount() const { return queued_.size(); }
  void ClearRecord() { requests_.clear(); }

  Id Start(TransportRequest request, Completion onDone) override;
  void Cancel(Id id) override;
  void Poll() override;
  size_t ActiveCount() const override { return pending_.size(); }

 private:
  struct Queued {
    HttpMethod method;
    std::string url;
    Answer answer;
  };
  struct Pending {
    Id id;
    int framesLeft;
    TransportResponse response;
    Completion onDone;
  };

  std::vector<Queued> queued_;
  Handler handler_;
  std::vector<TransportRequest> requests_;
  std::deque<Pending> pending_;
  std::vector<Pending>* delivering_ = nullptr;  // answers being handed out by Poll
  Id nextId_ = 0;
};

}  // namespace engine
