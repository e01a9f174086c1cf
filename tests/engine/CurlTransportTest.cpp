// CurlTransport against a real HTTP server on loopback. The server runs on
// cpp-httplib's own threads; the game side stays on this thread and is driven
// by WebSystem::Poll as the World would drive it.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/web/CurlTransport.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebSystem.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

// Polls like the main loop until the request's callback has run (bounded),
// then a few frames more to see that it does not run twice.
int RunToCompletion(const std::shared_ptr<WebRequest>& request) {
  // A count and not a flag, so that a second callback shows up as 2. The callback runs on this
  // thread, so no lock is needed.
  int calls = 0;
  request->SendWebRequest([&calls](WebRequest&) { ++calls; });
  // With 2 ms of sleep a round, 4000 rounds give the request at least 8 seconds. After that the
  // loop gives up and 0 is returned, which the callers' check for 1 turns into a failure.
  for (int i = 0; i < 4000 && calls == 0; ++i) {
    WebSystem::Poll();
    if (calls == 0) std::this_thread::sleep_for(2ms);
  }
  for (int i = 0; i < 5; ++i) WebSystem::Poll();
  return calls;
}

// A copy of what the server parsed from a request. It owns its strings, so a test can read it
// after the handler has returned and the server's request object is gone.
struct Received {
  std::string method;
  std::string path;
  std::string body;
  httplib::Headers headers;
  httplib::Params params;

  // An absent header gives "(none)", so a test can tell it from one sent with an empty value. The
  // lookup ignores the case of the name, as httplib's header map does.
  std::string Header(const char* name) const {
    auto it = headers.find(name);
    return it == headers.end() ? "(none)" : it->second;
  }
};

// Runs a real server on a free port for each test. Handlers run on the server's threads and the
// test on its own; they meet in last_ and release_, which are read and written under mutex_.
class CurlTransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WebSystem::Reset();  // the default transport: libcurl
    // Makes sure the requests below go through libcurl. With another transport in place they would
    // not test this one.
    ASSERT_NE(dynamic_cast<CurlTransport*>(&WebSystem::transport()), nullptr);

    // Runs in the handler before the response is sent, so last_ is filled by the time the client
    // has its answer. The handlers hold copies of this lambda, because the local one ends with
    // SetUp.
    auto record = [this](const httplib::Request& req) {
      std::lock_guard lock(mutex_);
      last_ = {req.method, req.path, req.body, req.headers, req.params};
    };
    server_.Get("/hello", [record](const httplib::Request& req, httplib::Response& res) {
      record(req);
      res.set_header("X-Answer", "42");
      res.set_content("hello world", "text/plain");
    });
    server_.Post("/form", [record](const httplib::Request& req, httplib::Response& res) {
      record(req);
      res.set_content("ok", "text/plain");
    });
    server_.Post("/json", [record](const httplib::Request& req, httplib::Response& res) {
      record(req);
      // A success code other than 200, so a test can see that the server's own code is passed on.
      res.status = 201;
      res.set_content(R"({"error":false})", "application/json");
    });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content(R"({"error":true,"message":"not here"})", "application/json");
    });
    server_.Get("/image", [](const httplib::Request&, httplib::Response& res) {
      // The length is given because the data holds zero bytes, and a string built from the bare
      // literal would end at the first of them.
      res.set_content(std::string("\x89PNG\r\n\x1a\n\0\0\0\0", 12), "image/png");
    });
    server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(4096, 'x'), "application/octet-stream");
    });
    server_.Get("/bad-gzip", [](const httplib::Request&, httplib::Response& res) {
      // The header promises gzip and the body is plain text, so the status arrives intact and
      // decoding then fails.
      res.set_header("Content-Encoding", "gzip");
      res.set_content("this is not gzip", "application/octet-stream");
    });
    server_.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
    // Redirects to itself, so nothing but the client's own limit ends the chain.
    server_.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    server_.Get("/to-file",
                [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
    server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      // Waits until a test releases it, or 20 seconds at most. The wait gives up the mutex, so
      // other handlers can still record meanwhile, and the predicate lets a request through at
      // once if the release came first.
      released_.wait_for(lock, 20s, [this] { return release_; });
      res.set_content("late", "text/plain");
    });
    // A server thread stays with an idle connection for this many seconds, so a short time keeps
    // the shutdown from dragging.
    server_.set_keep_alive_timeout(1);

    // Bound here and not on the server's thread, so the port number is known before any test
    // builds an address with At.
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // A stop() that comes before the thread is listening does nothing, and
    // the join in TearDown would then wait for ever: a test that never asks
    // the server anything ends that quickly under load.
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
  }

  // The order matters. The client's transfers go first, then sleeping /slow handlers are woken,
  // then the server stops and its thread is joined; a handler left asleep could hold up the join
  // for up to 20 seconds. The joinable check covers a SetUp that failed before the thread was
  // started.
  void TearDown() override {
    WebSystem::Reset();  // also closes curl's connections to the server
    ReleaseSlow();
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }

  // The flag is set under the lock, so a handler cannot miss it between testing the predicate and
  // going to sleep. It stays set, so later /slow requests in the same test are answered at once.
  void ReleaseSlow() {
    {
      std::lock_guard lock(mutex_);
      release_ = true;
    }
    released_.notify_all();
  }

  std::string At(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  // Returns a copy made under the lock, which the test can then read without holding it.
  Received last() {
    std::lock_guard lock(mutex_);
    return last_;
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  // Guards release_ and last_, and is the mutex that released_ waits on.
  std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false;
  Received last_;
};

TEST_F(CurlTransportTest, GetReturnsBodyStatusAndHeaders) {
  auto request = WebRequest::Get(At("/hello?name=kid"));
  // Set in lower case here and read back below as "Authorization": header names match whatever
  // their case.
  ASSERT_TRUE(request->SetRequestHeader("authorization", "Bearer access-token"));
  ASSERT_TRUE(request->SetRequestHeader("X-Game", "glyphdash"));
  ASSERT_EQ(RunToCompletion(request), 1);

  EXPECT_EQ(request->result(), WebRequestResult::Success);
  EXPECT_EQ(request->responseCode(), 200);
  EXPECT_EQ(request->text(), "hello world");
  EXPECT_EQ(request->GetResponseHeader("x-answer"), "42");

  const auto got = last();
  EXPECT_EQ(got.method, "GET");
  // The server splits the query off, so the path comes without "?name=kid" and the pair is found
  // in params.
  EXPECT_EQ(got.path, "/hello");
  EXPECT_EQ(got.params.find("name")->second, "kid");
  EXPECT_EQ(got.Header("Authorization"), "Bearer access-token");
  EXPECT_EQ(got.Header("X-Game"), "glyphdash");
  // rfind with position 0 is a test for a prefix; what follows the slash is left open.
  EXPECT_EQ(got.Header("User-Agent").rfind("GlyphDash/", 0), 0u);
}

TEST_F(CurlTransportTest, FormPostArrivesAsTheServerParsesIt) {
  // The values hold what a form encoder can get wrong: a character of two bytes, a space, the
  // separators & and =, a plus sign, and nothing at all.
  auto request = WebRequest::Post(At("/form"), {{"name", "J\xC3\xBCrgen x"}, {"password", "a&b=c+d"}, {"empty", ""}});
  ASSERT_EQ(RunToCompletion(request), 1);
  EXPECT_EQ(request->result(), WebRequestResult::Success);
  EXPECT_EQ(request->text(), "ok");

  const auto got = last();
  // A space goes out as %20 and a plus as %2B, because a bare + in a form is read back as a space.
  // The empty field keeps its name and the equals sign.
  EXPECT_EQ(got.body, "name=J%C3%BCrgen%20x&password=a%26b%3Dc%2Bd&empty=");
  EXPECT_EQ(got.Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(got.params.find("name")->second, "J\xC3\xBCrgen x");
  EXPECT_EQ(got.params.find("password")->second, "a&b=c+d");
  // libcurl can add "Expect: 100-continue" to a POST and hold the body back until the server
  // agrees, so its absence is checked.
  EXPECT_EQ(got.Header("Expect"), "(none)");
}

TEST_F(CurlTransportTest, RawPostSendsTheBodyWithItsContentType) {
  struct Case {
    const char* name;
    std::string body;
    std::string contentType;
    std::string receivedType;
  };
  // The large body is 200,002 bytes and is compared whole. An empty content type must leave the
  // header out altogether, where libcurl would by default label a POST as a form.
  const std::vector<Case> cases = {
      {"json", R"({"xp":12,"name":"Ana"})", "application/json", "application/json"},
      {"large json", "[" + std::string(200000, '1') + "]", "application/json", "application/json"},
      {"no content type", "raw", "", "(none)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto request = WebRequest::PostRaw(At("/json"), c.body, c.contentType);
    ASSERT_EQ(RunToCompletion(request), 1);
    EXPECT_EQ(request->result(), WebRequestResult::Success);
    EXPECT_EQ(request->responseCode(), 201);
    EXPECT_EQ(request->text(), R"({"error":false})");
    EXPECT_EQ(request->GetResponseHeader("Content-Type"), "application/json");
    const auto got = last();
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.body, c.body);
    EXPECT_EQ(got.Header("Content-Type"), c.receivedType);
  }
}

TEST_F(CurlTransportTest, OutcomesOfRealResponses) {
  struct Case {
    const char* name;
    std::string path;
    WebRequestResult result;
    long code;
    std::string body;
    std::string error;
  };
  // An HTTP error still counts as an answer, so its code and body are kept. When redirects fail
  // the code is 0, not that of the last redirect. An undecodable body keeps the 200 but leaves the
  // text empty.
  const std::vector<Case> cases = {
      {"404 keeps its body", "/missing", WebRequestResult::ProtocolError, 404, R"({"error":true,"message":"not here"})",
       "HTTP 404"},
      {"redirect is followed", "/redirect", WebRequestResult::Success, 200, "hello world", ""},
      {"endless redirects", "/loop", WebRequestResult::ConnectionError, 0, "", "Redirect limit exceeded"},
      {"redirect to a file is refused", "/to-file", WebRequestResult::ConnectionError, 0, "", "Malformed URL"},
      {"undecodable body", "/bad-gzip", WebRequestResult::DataProcessingError, 200, "", "Failed to decode response"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto request = WebRequest::Get(At(c.path));
    ASSERT_EQ(RunToCompletion(request), 1);
    EXPECT_EQ(request->result(), c.result);
    EXPECT_EQ(request->responseCode(), c.code);
    EXPECT_EQ(request->text(), c.body);
    EXPECT_EQ(request->error(), c.error);
  }
}

TEST_F(CurlTransportTest, TextureGetKeepsBinaryBytes) {
  auto request = WebRequest::GetTexture(At("/image"));
  ASSERT_EQ(RunToCompletion(request), 1);
  EXPECT_EQ(request->result(), WebRequestResult::Success);
  const auto bytes = request->data();
  // Built from pointer and size, so the zero bytes take part in the comparison.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
            std::string("\x89PNG\r\n\x1a\n\0\0\0\0", 12));
}

TEST_F(CurlTransportTest, OversizedBodyIsADataProcessingError) {
  // Replaces the default transport with one that takes at most 1024 bytes; /big sends 4096. The
  // Reset in TearDown removes it again.
  WebSystem::SetTransport(std::make_shared<CurlTransport>(1024));
  auto request = WebRequest::Get(At("/big"));
  ASSERT_EQ(RunToCompletion(request), 1);
  EXPECT_EQ(request->result(), WebRequestResult::DataProcessingError);
  // The status line came before the body grew too large, so the code is known even though the
  // request failed.
  EXPECT_EQ(request->responseCode(), 200);
  EXPECT_EQ(request->error(), "Response too large");
}

TEST_F(CurlTransportTest, ClosedPortIsAConnectionError) {
  // Bind a port without listening on it: a connection is refused, and since we
  // hold the port no other test's server can take it meanwhile.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  // Zeroed, so the port is 0 and the system picks a free one at bind; getsockname then tells
  // which.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t len = sizeof addr;
  ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  const int closedPort = ntohs(addr.sin_port);

  auto request = WebRequest::Get("http://127.0.0.1:" + std::to_string(closedPort) + "/hello");
  // Kept in a variable so that the socket is closed before an assertion can leave the test.
  int calls = RunToCompletion(request);
  ::close(fd);
  ASSERT_EQ(calls, 1);
  EXPECT_EQ(request->result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(request->responseCode(), 0);
  EXPECT_EQ(request->error(), "Cannot connect to destination host");
}

TEST_F(CurlTransportTest, TimeOutIsAConnectionError) {
  auto request = WebRequest::Get(At("/slow"));
  // Far shorter than the 20 seconds /slow may wait, and well within the time RunToCompletion
  // allows, so the request's own limit is what ends it.
  request->SetTimeout(200ms);
  ASSERT_EQ(RunToCompletion(request), 1);
  EXPECT_EQ(request->result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(request->responseCode(), 0);
  EXPECT_EQ(request->text(), "");
  EXPECT_EQ(request->error(), "Request timeout");
}

TEST_F(CurlTransportTest, ASlowRequestDoesNotHoldUpOthers) {
  int slowCalls = 0;
  auto slow = WebRequest::Get(At("/slow"));
  slow->SendWebRequest([&slowCalls](WebRequest&) { ++slowCalls; });

  auto quick = WebRequest::Get(At("/hello"));
  // The polls made for the quick request drive the slow one too, as both are in flight on the same
  // transport.
  ASSERT_EQ(RunToCompletion(quick), 1);
  EXPECT_EQ(quick->text(), "hello world");
  EXPECT_EQ(slowCalls, 0);
  // The quick request has left the count; the one remaining is still held by the server.
  EXPECT_EQ(WebSystem::InFlightCount(), 1u);

  ReleaseSlow();
  for (int i = 0; i < 4000 && slowCalls == 0; ++i) {
    WebSystem::Poll();
    std::this_thread::sleep_for(2ms);
  }
  EXPECT_EQ(slowCalls, 1);
  EXPECT_EQ(slow->text(), "late");
}

TEST_F(CurlTransportTest, AbortAndResetStopLiveTransfers) {
  auto aborted = WebRequest::Get(At("/slow"));
  int abortedCalls = 0;
  aborted->SendWebRequest([&abortedCalls](WebRequest&) { ++abortedCalls; });
  auto dropped = WebRequest::Get(At("/slow"));
  int droppedCalls = 0;
  dropped->SendWebRequest([&droppedCalls](WebRequest&) { ++droppedCalls; });
  // About 40 ms of polling lets both transfers get under way, so that Abort and Reset meet live
  // ones and not requests still waiting to start.
  for (int i = 0; i < 20; ++i) {
    WebSystem::Poll();
    std::this_thread::sleep_for(2ms);
  }

  aborted->Abort();
  // An aborted request still reports to its callback, once, and has done so by the end of this
  // poll.
  WebSystem::Poll();
  EXPECT_EQ(abortedCalls, 1);
  EXPECT_EQ(aborted->error(), "Request aborted");
  EXPECT_EQ(WebSystem::transport().ActiveCount(), 1u);

  // Unlike Abort, Reset drops the remaining request without calling back. The server is released
  // afterwards and polling goes on, to show that a late answer does not reach the callback either.
  WebSystem::Reset();
  ReleaseSlow();
  for (int i = 0; i < 20; ++i) {
    WebSystem::Poll();
    std::this_thread::sleep_for(2ms);
  }
  EXPECT_EQ(droppedCalls, 0);
  EXPECT_EQ(abortedCalls, 1);
}

// A server whose certificate nobody vouches for must not be talked to.
TEST(CurlTransportTlsTest, UntrustedCertificateIsAConnectionError) {
  WebSystem::Reset();
  EVP_PKEY* key = EVP_EC_gen("P-256");
  ASSERT_NE(key, nullptr);
  X509* cert = X509_new();
  // The field counts from zero, so 2 means X.509 version 3.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  // Valid from now for an hour, so the dates give the client no reason to refuse it.
  X509_gmtime_adj(X509_getm_notBefore(cert), 0);
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  // Issuer and subject are the same name and the certificate is signed with its own key, so no
  // authority stands behind it. The name matches the address used, which leaves trust as the
  // reason for refusal.
  X509_set_issuer_name(cert, name);
  // Signing comes last because the signature covers the fields set above.
  ASSERT_GT(X509_sign(cert, key, EVP_sha256()), 0);

  httplib::SSLServer server(cert, key);
  // The server's TLS context holds its own references by now, so these two can be released.
  X509_free(cert);
  EVP_PKEY_free(key);
  ASSERT_TRUE(server.is_valid());
  server.Get("/hello",
             [](const httplib::Request&, httplib::Response& res) { res.set_content("secret", "text/plain"); });
  const int port = server.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  std::thread thread([&server] { server.listen_after_bind(); });

  auto request = WebRequest::Get("https://127.0.0.1:" + std::to_string(port) + "/hello");
  // The result is kept and checked only after the join: a failed assertion here would leave the
  // test with the thread still running, and destroying a joinable std::thread ends the program.
  const int calls = RunToCompletion(request);
  WebSystem::Reset();
  server.stop();
  thread.join();

  ASSERT_EQ(calls, 1);
  EXPECT_EQ(request->result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(request->error(), "Unable to complete SSL connection");
  // The handler would have answered "secret", so an empty text shows that no content came through.
  EXPECT_EQ(request->text(), "");
}

}  // namespace
}  // namespace engine
