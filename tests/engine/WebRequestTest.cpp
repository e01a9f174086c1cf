/*
 * Runs WebRequest and WebSystem against a ScriptedTransport, which records each request it is
 * handed and replies with queued answers or a handler. A request is built, sent, and then
 * completed by WebSystem::Poll, where one call stands for one frame. The tests pin down when
 * callbacks run, what outcome they see, who keeps a request alive, and what abort, reset or a
 * change of transport does to requests in flight. The transport is shared static state, so the
 * fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"
#include "engine/web/CurlTransport.h"
#include "engine/web/ScriptedTransport.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebSystem.h"

namespace engine {
namespace {

using Answer = ScriptedTransport::Answer;
using namespace std::chrono_literals;

class WebRequestTest : public ::testing::Test {
 protected:
  // The reset goes first so that nothing from an earlier test is still in flight when the scripted
  // transport is installed.
  void SetUp() override {
    WebSystem::Reset();
    scripted = std::make_shared<ScriptedTransport>();
    WebSystem::SetTransport(scripted);
  }
  void TearDown() override { WebSystem::Reset(); }

  static void PollFrames(int frames) {
    for (int i = 0; i < frames; ++i) WebSystem::Poll();
  }

  // Sends the request and counts its callbacks.
  std::shared_ptr<int> Send(const std::shared_ptr<WebRequest>& request) {
    // The counter is shared with the callback because the callback runs in a later Poll, after
    // this function has returned.
    auto calls = std::make_shared<int>(0);
    request->SendWebRequest([calls](WebRequest&) { ++*calls; });
    return calls;
  }

  std::shared_ptr<ScriptedTransport> scripted;
};

TEST_F(WebRequestTest, AnswerArrivesOnPollNotInsideSend) {
  // Header names match without regard to case: X-Request-Id is found as x-request-id. Answer::Json
  // supplies the content type by itself.
  scripted->EnqueueGet("https://api.test/hello", Answer::Json(R"({"ok":true})").WithHeader("X-Request-Id", "abc"));
  auto request = WebRequest::Get("https://api.test/hello");
  auto calls = Send(request);

  EXPECT_EQ(*calls, 0);
  EXPECT_FALSE(request->isDone());
  EXPECT_EQ(request->result(), WebRequestResult::InProgress);
  // A request counts as in flight from its send until the poll that runs its callback.
  EXPECT_EQ(WebSystem::InFlightCount(), 1u);

  WebSystem::Poll();
  EXPECT_EQ(*calls, 1);
  EXPECT_TRUE(request->isDone());
  EXPECT_EQ(request->result(), WebRequestResult::Success);
  EXPECT_EQ(request->responseCode(), 200);
  EXPECT_EQ(request->text(), R"({"ok":true})");
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->GetResponseHeader("x-request-id"), "abc");
  EXPECT_EQ(request->GetResponseHeader("content-type"), "application/json");
  EXPECT_EQ(request->GetResponseHeader("X-Missing"), std::nullopt);
  EXPECT_EQ(WebSystem::InFlightCount(), 0u);

  // Further polls must not run the callback a second time.
  PollFrames(5);
  EXPECT_EQ(*calls, 1);
}

TEST_F(WebRequestTest, OutcomeKindsKeepWhatTheServerSent) {
  struct Case {
    const char* name;
    Answer answer;
    WebRequestResult result;
    long code;
    std::string body;
    std::string error;
  };
  // The status code draws the line: 399 is still a success and 400 a ProtocolError, which keeps
  // the server's body. Without a connection the code is 0. A decoding failure keeps code 200 but
  // has no body, so the code alone does not prove success.
  const std::vector<Case> cases = {
      {"ok", Answer::Ok("fine"), WebRequestResult::Success, 200, "fine", ""},
      {"no content", Answer::Status(204), WebRequestResult::Success, 204, "", ""},
      {"399 is still a success", Answer::Status(399, "x"), WebRequestResult::Success, 399, "x", ""},
      {"400", Answer::Status(400, "bad"), WebRequestResult::ProtocolError, 400, "bad", "HTTP 400"},
      {"401 envelope", Answer::Json(R"({"error":true,"message":"Not authorized"})", 401),
       WebRequestResult::ProtocolError, 401, R"({"error":true,"message":"Not authorized"})", "HTTP 401"},
      {"500", Answer::Status(500, "oops"), WebRequestResult::ProtocolError, 500, "oops", "HTTP 500"},
      {"refused", Answer::ConnectionFailure(), WebRequestResult::ConnectionError, 0, "",
       "Cannot connect to destination host"},
      {"time-out", Answer::ConnectionFailure("Request timeout"), WebRequestResult::ConnectionError, 0, "",
       "Request timeout"},
      {"undecodable", Answer::DataFailure("Failed to decode response"), WebRequestResult::DataProcessingError, 200, "",
       "Failed to decode response"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case uses the same URL. Its one request takes the one queued answer, so the next case
    // finds only its own.
    scripted->EnqueuePost("https://api.test/op", c.answer);
    auto request = WebRequest::PostRaw("https://api.test/op", "{}", "application/json");
    auto calls = Send(request);
    PollFrames(3);
    EXPECT_EQ(*calls, 1);
    EXPECT_EQ(request->result(), c.result);
    EXPECT_EQ(request->responseCode(), c.code);
    EXPECT_EQ(request->text(), c.body);
    EXPECT_EQ(request->error(), c.error);
  }
}

TEST_F(WebRequestTest, RequestsThatCannotGoOutFailOnTheNextPoll) {
  struct Case {
    const char* name;
    std::shared_ptr<WebRequest> request;
    const char* error;
  };
  // A refused header is not just left out: SetRequestHeader returns false and the request is
  // marked, so sending it later fails. Otherwise it could go out without a header the caller
  // relies on.
  auto badHeaderName = WebRequest::Get("https://api.test/x");
  EXPECT_FALSE(badHeaderName->SetRequestHeader("Bad Name", "v"));
  auto injectedValue = WebRequest::Get("https://api.test/x");
  // CR LF inside a value would end the header line and start a second one, here X-Admin.
  EXPECT_FALSE(injectedValue->SetRequestHeader("authorization", "Bearer t\r\nX-Admin: 1"));
  auto nulValue = WebRequest::Get("https://api.test/x");
  // The length of 3 is given because the plain literal would end at the NUL, leaving a valid "a".
  EXPECT_FALSE(nulValue->SetRequestHeader("X-A", std::string("a\0b", 3)));

  std::vector<Case> cases = {
      {"empty", WebRequest::Get(""), "Malformed URL"},
      {"no scheme", WebRequest::Get("api.test/x"), "Malformed URL"},
      {"not http", WebRequest::Get("ftp://api.test/x"), "Malformed URL"},
      {"file", WebRequest::Get("file:///etc/passwd"), "Malformed URL"},
      {"no host", WebRequest::Get("http://"), "Malformed URL"},
      {"space", WebRequest::Post("http://api.test/a b", {}), "Malformed URL"},
      {"bad header name", badHeaderName, "Invalid request header"},
      {"header injection", injectedValue, "Invalid request header"},
      {"NUL in header", nulValue, "Invalid request header"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto calls = Send(c.request);
    EXPECT_EQ(*calls, 0) << "never inside SendWebRequest";
    // Even a request that cannot go out is held until the next poll, so callers see one order of
    // events for success and failure.
    EXPECT_EQ(WebSystem::InFlightCount(), 1u);
    PollFrames(3);
    EXPECT_EQ(*calls, 1);
    EXPECT_EQ(c.request->result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(c.request->responseCode(), 0);
    EXPECT_EQ(c.request->error(), c.error);
  }
  EXPECT_TRUE(scripted->requests().empty()) << "nothing reached the transport";
}

TEST_F(WebRequestTest, LogsCarryNoQueryTokenOrBody) {
  const std::string secret = "S3CR3T";
  // The secret is placed in the query, the answer's body, the authorization header and the user
  // part of a URL, for requests that succeed, are denied, get no answer or are malformed. Each
  // outcome may log differently.
  scripted->EnqueueGet("https://api.test/ok?key=" + secret, Answer::Ok("body " + secret));
  scripted->EnqueueGet("https://api.test/denied?key=" + secret, Answer::Status(401, "body " + secret));
  // Drops lines captured earlier, so the checks below judge only what these requests log.
  Log::ClearCapture();

  std::vector<std::shared_ptr<WebRequest>> requests = {
      WebRequest::Get("https://api.test/ok?key=" + secret),
      WebRequest::Get("https://api.test/denied?key=" + secret),
      WebRequest::Get("https://user:" + secret + "@api.test/unanswered?key=" + secret),
      WebRequest::Get("nonsense?key=" + secret),
  };
  for (auto& r : requests) EXPECT_TRUE(r->SetRequestHeader("authorization", "Bearer " + secret));
  // The trailing newline makes the header invalid, which covers the failure path where the
  // rejected value could slip into a message.
  auto injected = WebRequest::Get("https://api.test/x");
  EXPECT_FALSE(injected->SetRequestHeader("authorization", "Bearer " + secret + "\n"));
  requests.push_back(injected);
  for (auto& r : requests) Send(r);
  PollFrames(2);

  // The request line appears without its query. This check also keeps the loop below from passing
  // merely because nothing was logged.
  EXPECT_TRUE(Log::Contains("https://api.test/denied -> 401", true)) << "the request line is logged";
  for (const auto& entry : Log::Captured()) EXPECT_EQ(entry.message.find(secret), std::string::npos) << entry.message;
}

TEST_F(WebRequestTest, UnansweredRequestIsAConnectionErrorButWasSent) {
  // Neither answer fits: one has another URL, the other another method. Both stay queued, while
  // the request itself is still recorded as sent.
  scripted->EnqueueGet("https://api.test/other", Answer::Ok());
  scripted->EnqueuePost("https://api.test/x", Answer::Ok());
  auto request = WebRequest::Get("https://api.test/x");  // a POST answer does not answer a GET
  auto calls = Send(request);
  WebSystem::Poll();
  EXPECT_EQ(*calls, 1);
  EXPECT_EQ(request->result(), WebRequestResult::ConnectionError);
  ASSERT_EQ(scripted->requests().size(), 1u);
  EXPECT_EQ(scripted->QueuedAnswerCount(), 2u);
  EXPECT_TRUE(Log::Contains("ScriptedTransport: no answer for GET https://api.test/x"));
}

TEST_F(WebRequestTest, AnswersForOneRequestLineAreUsedInOrderThenTheHandler) {
  scripted->EnqueueGet("https://api.test/n", Answer::Ok("first"));
  scripted->EnqueueGet("https://api.test/n", Answer::Ok("second"));
  // The handler is asked only when no queued answer is left for the request line, so it serves the
  // third request. Returning nullopt means it has no answer either.
  scripted->SetHandler([](const TransportRequest& r) -> std::optional<Answer> {
    if (r.url == "https://api.test/n") return Answer::Ok("handler");
    return std::nullopt;
  });
  std::vector<std::string> bodies;
  for (int i = 0; i < 3; ++i) {
    auto request = WebRequest::Get("https://api.test/n");
    request->SendWebRequest([&bodies](WebRequest& r) { bodies.push_back(r.text()); });
    WebSystem::Poll();
  }
  EXPECT_EQ(bodies, (std::vector<std::string>{"first", "second", "handler"}));
}

TEST_F(WebRequestTest, RecordsWhatWasSent) {
  scripted->SetHandler([](const TransportRequest&) { return std::optional<Answer>(Answer::Ok()); });

  // The values hold characters that would break a form body: & becomes %26, = becomes %3D and a
  // space %20, not a plus sign. The two UTF-8 bytes C3 BC are escaped one by one.
  auto form = WebRequest::Post("https://auth.test/login?app=gd",
                               {{"email", "kid@example.com"}, {"password", "a&b=c d"}, {"name", "J\xC3\xBCrgen"}});
  EXPECT_TRUE(form->SetRequestHeader("authorization", "Bearer one"));
  EXPECT_TRUE(form->SetRequestHeader("X-Game", "glyphdash"));
  // The name matches whatever its case. Only the value changes: the header keeps its first
  // spelling, "authorization", and stays ahead of X-Game.
  EXPECT_TRUE(form->SetRequestHeader("Authorization", "Bearer two"));  // replaces, keeps its place
  Send(form);

  auto json = WebRequest::PostRaw("https://eco.test/add-xp", R"({"xp":12})", "application/json");
  // A content type set as a header replaces the one given to PostRaw and ends up in contentType,
  // not in the header list, so it cannot be sent twice.
  EXPECT_TRUE(json->SetRequestHeader("content-type", "application/json; charset=utf-8"));
  Send(json);

  auto get = WebRequest::Get("https://cdn.test/sheet.tsv");
  Send(get);

  const auto& sent = scripted->requests();
  // No poll has run yet: the transport receives a request during the send, and only the answer
  // waits.
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].method, HttpMethod::Post);
  EXPECT_EQ(sent[0].url, "https://auth.test/login?app=gd");
  EXPECT_EQ(sent[0].body, "email=kid%40example.com&password=a%26b%3Dc%20d&name=J%C3%BCrgen");
  EXPECT_EQ(sent[0].contentType, "application/x-www-form-urlencoded");
  EXPECT_EQ(sent[0].headers, (HttpHeaders{{"authorization", "Bearer two"}, {"X-Game", "glyphdash"}}));

  EXPECT_EQ(sent[1].body, R"({"xp":12})");
  EXPECT_EQ(sent[1].contentType, "application/json; charset=utf-8");
  EXPECT_TRUE(sent[1].headers.empty());

  EXPECT_EQ(sent[2].method, HttpMethod::Get);
  EXPECT_EQ(sent[2].body, "");
  EXPECT_EQ(sent[2].contentType, "");
  // The three requests are still in flight up to here; this poll completes them.
  PollFrames(1);
}

TEST_F(WebRequestTest, PlatformTimeOutsUnlessOverridden) {
  scripted->SetHandler([](const TransportRequest&) { return std::optional<Answer>(Answer::Ok()); });
  auto plain = WebRequest::Get("https://api.test/a");
  auto shortened = WebRequest::Get("https://api.test/b");
  // SetTimeout changes the total limit only; the connect limit stays at 15 s even when the total
  // is 5 s. Zero does not mean an instant time-out but brings back the platform's 60 s.
  shortened->SetTimeout(5s);
  auto restored = WebRequest::Get("https://api.test/c");
  restored->SetTimeout(5s);
  restored->SetTimeout(0ms);
  Send(plain);
  Send(shortened);
  Send(restored);

  const auto& sent = scripted->requests();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].connectTimeout, 15s);
  EXPECT_EQ(sent[0].totalTimeout, 60s);
  EXPECT_EQ(sent[1].connectTimeout, 15s);
  EXPECT_EQ(sent[1].totalTimeout, 5s);
  EXPECT_EQ(sent[2].totalTimeout, 60s);
  PollFrames(1);
}

TEST_F(WebRequestTest, DelayedAnswerStaysInFlightForItsFrames) {
  // After(3) lets three polls pass and delivers on the fourth; an answer without a delay arrives
  // on the first.
  scripted->EnqueueGet("https://api.test/slow", Answer::Ok("late").After(3));
  auto request = WebRequest::Get("https://api.test/slow");
  auto calls = Send(request);
  PollFrames(3);
  EXPECT_EQ(*calls, 0);
  EXPECT_EQ(WebSystem::InFlightCount(), 1u);
  WebSystem::Poll();
  EXPECT_EQ(*calls, 1);
  EXPECT_EQ(request->text(), "late");
  EXPECT_EQ(WebSystem::InFlightCount(), 0u);
}

TEST_F(WebRequestTest, TextureRequestKeepsTheBytes) {
  // The data contains NUL bytes, so its length of 16 is given; otherwise the string would stop
  // after the first eight bytes.
  const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  scripted->EnqueueGet("https://cdn.test/a.png", Answer::Ok(png));
  auto request = WebRequest::GetTexture("https://cdn.test/a.png");
  EXPECT_TRUE(request->isTextureRequest());
  Send(request);
  WebSystem::Poll();
  auto bytes = request->data();
  ASSERT_EQ(bytes.size(), png.size());
  // Compared as a string of explicit length, so that bytes after a NUL count too.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()), png);
}

TEST_F(WebRequestTest, RequestOutlivesDroppedHandleUntilItsCallbackReturns) {
  scripted->EnqueueGet("https://api.test/x", Answer::Ok("kept").After(1));
  // A weak pointer can watch the request without keeping it alive.
  std::weak_ptr<WebRequest> watch;
  std::string seen;
  {
    auto request = WebRequest::Get("https://api.test/x");
    watch = request;
    request->SendWebRequest([&seen](WebRequest& r) { seen = r.text(); });
  }
  // The only handle of the test is gone, so the request lives on because it is in flight. After(1)
  // means the second poll delivers it.
  EXPECT_FALSE(watch.expired());
  PollFrames(2);
  EXPECT_EQ(seen, "kept");
  EXPECT_TRUE(watch.expired()) << "released once its callback has run";
}

TEST_F(WebRequestTest, CallbackHoldingItsOwnHandleDoesNotLeak) {
  scripted->EnqueueGet("https://api.test/x", Answer::Ok());
  std::weak_ptr<WebRequest> watch;
  {
    auto request = WebRequest::Get("https://api.test/x");
    watch = request;
    // The callback owns the request that owns the callback, a cycle that reference counts alone
    // cannot free. It is broken only if the callback is let go once it has run.
    request->SendWebRequest([request](WebRequest&) {});
  }
  WebSystem::Poll();
  EXPECT_TRUE(watch.expired());
}

TEST_F(WebRequestTest, RequestSentFromACallbackCompletesOnALaterPoll) {
  scripted->SetHandler([](const TransportRequest&) { return std::optional<Answer>(Answer::Ok()); });
  int second = 0;
  auto first = WebRequest::Get("https://api.test/1");
  first->SendWebRequest([&second](WebRequest&) {
    // Neither handle is stored, so each request has to be kept alive by having been sent. One can
    // be answered and the other is malformed, yet both must wait for the next poll, or a callback
    // that keeps sending could hold up a frame without end.
    WebRequest::Get("https://api.test/2")->SendWebRequest([&second](WebRequest&) { ++second; });
    WebRequest::Get("not a url")->SendWebRequest([&second](WebRequest&) { ++second; });
  });
  WebSystem::Poll();
  EXPECT_EQ(second, 0);
  EXPECT_EQ(WebSystem::InFlightCount(), 2u);
  WebSystem::Poll();
  EXPECT_EQ(second, 2);
}

TEST_F(WebRequestTest, SendingTwiceIsIgnored) {
  scripted->SetHandler([](const TransportRequest&) { return std::optional<Answer>(Answer::Ok()); });
  auto request = WebRequest::Get("https://api.test/x");
  auto calls = Send(request);
  int secondCalls = 0;
  // The second send is dropped together with its callback, while the first goes on untouched.
  // Headers are closed too once a request has been sent.
  request->SendWebRequest([&secondCalls](WebRequest&) { ++secondCalls; });
  EXPECT_FALSE(request->SetRequestHeader("X-Late", "1"));
  PollFrames(3);
  EXPECT_EQ(*calls, 1);
  EXPECT_EQ(secondCalls, 0);
  EXPECT_EQ(scripted->requests().size(), 1u);
  EXPECT_TRUE(Log::Contains("WebRequest: sent twice: GET https://api.test/x"));
}

TEST_F(WebRequestTest, AbortDeliversOneAbortedCallbackAndDropsTheAnswer) {
  // After(2) would deliver on the third poll, so the abort after the first one comes while the
  // answer is still pending.
  scripted->EnqueueGet("https://api.test/x", Answer::Ok("too late").After(2));
  auto request = WebRequest::Get("https://api.test/x");
  auto calls = Send(request);
  WebSystem::Poll();
  request->Abort();
  EXPECT_EQ(*calls, 0) << "not inside Abort";
  // The transport lets go of the request at once, although its callback has to wait for the next
  // poll.
  EXPECT_EQ(scripted->ActiveCount(), 0u) << "the transport was told to stop";
  WebSystem::Poll();
  EXPECT_EQ(*calls, 1);
  EXPECT_EQ(request->result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(request->error(), "Request aborted");
  // Polls well past the frame at which the scripted answer was due, to show that it does not turn
  // up late.
  PollFrames(5);
  EXPECT_EQ(*calls, 1);
  EXPECT_EQ(request->text(), "");

  request->Abort();  // done: nothing changes
  PollFrames(1);
  EXPECT_EQ(*calls, 1);
  EXPECT_EQ(request->error(), "Request aborted");
}

TEST_F(WebRequestTest, AbortBeforeSendingFailsTheSendWithoutTraffic) {
  auto request = WebRequest::Get("https://api.test/x");
  // The abort is remembered on a request that has not been sent. Sending it still gives exactly
  // one callback, on the next poll, so a caller waiting for an outcome is not left hanging.
  request->Abort();
  auto calls = Send(request);
  WebSystem::Poll();
  EXPECT_EQ(*calls, 1);
  EXPECT_EQ(request->error(), "Request aborted");
  EXPECT_TRUE(scripted->requests().empty());
}

TEST_F(WebRequestTest, AbortFromAnotherCallbackBeatsAnAnswerOfTheSamePoll) {
  scripted->EnqueueGet("https://api.test/a", Answer::Ok("a"));
  scripted->EnqueueGet("https://api.test/b", Answer::Ok("b"));
  // Created first because the callback of a captures it, but sent second, so a is completed first.
  auto b = WebRequest::Get("https://api.test/b");
  auto a = WebRequest::Get("https://api.test/a");
  a->SendWebRequest([b](WebRequest&) { b->Abort(); });
  auto bCalls = Send(b);
  // Both answers are ready in this poll. The callback of a aborts b before its answer is
  // delivered, and b then reports the abort within the same poll instead of the body "b".
  WebSystem::Poll();
  EXPECT_EQ(*bCalls, 1);
  EXPECT_EQ(b->result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(b->text(), "");
}

TEST_F(WebRequestTest, ResetDropsEveryCallbackAndRestoresTheDefaultTransport) {
  scripted->EnqueueGet("https://api.test/x", Answer::Ok().After(1));
  // Two kinds of waiting request: one is held by the transport, the other is malformed and waits
  // only in WebSystem. The reset has to clear both.
  auto inTransport = WebRequest::Get("https://api.test/x");
  auto failing = WebRequest::Get("bad url");
  auto captured = std::make_shared<int>(0);
  std::weak_ptr<int> capturedWatch = captured;
  inTransport->SendWebRequest([captured](WebRequest&) { ++*captured; });
  auto failingCalls = Send(failing);
  // From here the callback holds the only strong reference to the counter, so the weak pointer
  // expires exactly when the callback is destroyed.
  captured.reset();
  EXPECT_EQ(WebSystem::InFlightCount(), 2u);

  ResetAllStatics();  // what a new World does

  EXPECT_EQ(WebSystem::InFlightCount(), 0u);
  EXPECT_EQ(scripted->ActiveCount(), 0u);
  EXPECT_TRUE(capturedWatch.expired()) << "dropped callbacks are released";
  // A handle the game still holds does not stay InProgress: it ends as a ConnectionError, although
  // its callback is dropped without being run.
  EXPECT_TRUE(inTransport->isDone());
  EXPECT_EQ(inTransport->result(), WebRequestResult::ConnectionError);
  // The cast gives null if the current transport is of another type, so this shows that the
  // scripted one has been replaced.
  EXPECT_NE(dynamic_cast<CurlTransport*>(&WebSystem::transport()), nullptr);
  PollFrames(3);
  EXPECT_EQ(*failingCalls, 0);
}

TEST_F(WebRequestTest, ResetInsideACallbackDropsTheRestOfThatPoll) {
  scripted->EnqueueGet("https://api.test/a", Answer::Ok());
  scripted->EnqueueGet("https://api.test/b", Answer::Ok());
  auto a = WebRequest::Get("https://api.test/a");
  auto b = WebRequest::Get("https://api.test/b");
  // The reset happens while Poll is still working through its requests. Poll has to cope with them
  // being cleared under it and must not go on to b, whose answer is ready too.
  a->SendWebRequest([](WebRequest&) { WebSystem::Reset(); });
  auto bCalls = Send(b);
  WebSystem::Poll();
  PollFrames(2);
  EXPECT_EQ(*bCalls, 0);
  EXPECT_EQ(WebSystem::InFlightCount(), 0u);
}

TEST_F(WebRequestTest, InstallingAnotherTransportDropsTheOldOnesRequests) {
  scripted->EnqueueGet("https://api.test/a", Answer::Ok().After(1));
  auto request = WebRequest::Get("https://api.test/a");
  auto calls = Send(request);
  // Unlike an abort, changing the transport runs no callback. The old transport is told to stop
  // its request, and later polls go to the new one.
  auto next = std::make_shared<ScriptedTransport>();
  WebSystem::SetTransport(next);
  PollFrames(3);
  EXPECT_EQ(*calls, 0);
  EXPECT_EQ(scripted->ActiveCount(), 0u);
  EXPECT_EQ(&WebSystem::transport(), next.get());
}

}  // namespace
}  // namespace engine
