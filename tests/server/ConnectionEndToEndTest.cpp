// The real glyphdash-server against clients that hold connections open: slow
// senders, idle keep-alive connections, one address opening many.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ServerProcess.h"
#include "support/TestWorld.h"

namespace {

using server_testing::ServerProcess;
using namespace std::chrono_literals;

// A raw connection, for clients that behave as no library would.
class RawConnection {
 public:
  // Does not throw when the connection fails; connected() tells.
  explicit RawConnection(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }
  ~RawConnection() { close(fd_); }
  // The destructor closes the descriptor, so a copy would close it a second time.
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool connected() const { return connected_; }
  // MSG_NOSIGNAL matters because the server may already have closed the connection: without it the
  // write could raise SIGPIPE and end the test process.
  bool Send(const std::string& bytes) { return send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) > 0; }

  // What the server sends until it closes the connection or `wait` passes;
  // `closed` tells which.
  std::string Receive(std::chrono::milliseconds wait, bool* closed) {
    std::string text;
    *closed = false;
    // Fixed once for the whole call, so bytes that keep trickling in do not extend the wait.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (true) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd p{fd_, POLLIN, 0};
      // The remaining time is checked before the poll because a negative timeout would make poll
      // wait without limit. Leaving here means that time ran out or the poll failed, and `closed`
      // stays false.
      if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return text;
      char buf[1024];
      ssize_t n = recv(fd_, buf, sizeof buf, 0);
      // 0 is an orderly close and a negative result an error such as a reset; both count as
      // closed.
      if (n <= 0) {
        *closed = true;
        return text;
      }
      text.append(buf, static_cast<size_t>(n));
    }
  }

 private:
  int fd_;
  bool connected_ = false;
};

class ConnectionEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::MakeTempDir("connections"); }
  void TearDown() override {
    // A test that has stopped the server itself must reset server_ first, so that it is not
    // stopped again here.
    if (server_) EXPECT_EQ(server_->Stop(), 0) << "the server stops cleanly with connections open";
    server_.reset();
    std::filesystem::remove_all(dir_);
  }
  void StartServer(const std::string& config) {
    server_ = std::make_unique<ServerProcess>(dir_, config);
    ASSERT_TRUE(server_->Start());
  }
  // The time a fresh client waits for the health check's answer; -1 ms when
  // there is none within a second.
  std::chrono::milliseconds HealthAnswerTime() {
    // A client of its own for each call, so the time includes getting a new connection accepted.
    httplib::Client client("127.0.0.1", server_->Port());
    client.set_connection_timeout(1s);
    client.set_read_timeout(1s);
    const auto start = std::chrono::steady_clock::now();
    auto r = client.Get("/v1/health");
    if (!r || r->status != 200) return -1ms;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  }

  std::filesystem::path dir_;
  std::unique_ptr<ServerProcess> server_;
};

// A complete request, but the tests send only its first 3 or 12 bytes, so the server does not get
// to its end.
constexpr const char* kSlowRequest = "GET /v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: slow\r\n\r\n";

TEST_F(ConnectionEndToEnd, SixtyFourSlowSendersLeaveTheServerAnsweringOthers) {
  // 8 threads against 64 open connections: if each connection held a thread, none would be left
  // for the health checks.
  StartServer(R"({"threads": 8})");
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < 64; ++i) {
    slow.push_back(std::make_unique<RawConnection>(server_->Port()));
    ASSERT_TRUE(slow.back()->connected());
  }
  // A header byte every 2 s from each, while others ask for the health check.
  std::vector<int64_t> times;
  for (size_t byte = 0; byte < 3; ++byte) {
    for (auto& c : slow) c->Send(std::string(1, kSlowRequest[byte]));
    // Three rounds of three give nine times, so the median below is the fifth smallest.
    for (int i = 0; i < 3; ++i) times.push_back(HealthAnswerTime().count());
    std::this_thread::sleep_for(2s);
  }
  // Checked before the median because a missing answer is -1, which would sort to the front and
  // make the median look better.
  EXPECT_EQ(std::count(times.begin(), times.end(), -1), 0) << "every health check was answered";
  std::sort(times.begin(), times.end());
  EXPECT_LT(times[times.size() / 2], 100) << "the median answer, in ms";
}

TEST_F(ConnectionEndToEnd, ARequestThatTakesTooLongToArriveIsClosedAndAWholeOneIsAnswered) {
  StartServer(R"({"request_timeout_seconds": 1})");
  RawConnection slow(server_->Port());
  ASSERT_TRUE(slow.connected());
  bool closed = false;
  const auto start = std::chrono::steady_clock::now();
  // Each byte comes at most about 300 ms after the last, well within the 1 s limit, so only a
  // limit on the whole request closes this connection. Twelve rounds allow about 3.6 s for that.
  for (size_t i = 0; i < 12 && !closed; ++i) {
    slow.Send(std::string(1, kSlowRequest[i]));
    slow.Receive(300ms, &closed);
  }
  EXPECT_TRUE(closed) << "still open after " << (std::chrono::steady_clock::now() - start).count() / 1000000 << " ms";

  RawConnection whole(server_->Port());
  // The headers lack the blank line that ends them, so the request stays unfinished until the next
  // send 200 ms later.
  ASSERT_TRUE(whole.Send("GET /v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
  std::this_thread::sleep_for(200ms);
  ASSERT_TRUE(whole.Send("\r\n"));
  std::string answer = whole.Receive(2s, &closed);
  EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
}

TEST_F(ConnectionEndToEnd, AKeepAliveConnectionServesSeveralRequestsAndClosesWhenIdle) {
  StartServer(R"({"keep_alive_seconds": 1})");
  RawConnection c(server_->Port());
  bool closed = false;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(c.Send("GET /v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    // The connection stays open, so this waits the full 300 ms each time. That must stay below the
    // keep-alive time of 1 s, or the connection would close between requests.
    std::string answer = c.Receive(300ms, &closed);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
    ASSERT_FALSE(closed);
  }
  // A body that comes in two parts is still one request.
  ASSERT_TRUE(
      c.Send("POST /events/add-event HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
             "Content-Length: 15\r\n\r\n{\"event\":"));
  std::this_thread::sleep_for(100ms);
  // The first part of the body has 9 bytes and this one 6, two of them spaces, which makes the
  // announced 15. With fewer the server would go on waiting.
  ASSERT_TRUE(c.Send("\"x\"}  "));
  std::string answer = c.Receive(300ms, &closed);
  EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
  c.Receive(3s, &closed);
  EXPECT_TRUE(closed) << "an idle connection is closed after its keep-alive time";
}

TEST_F(ConnectionEndToEnd, OneAddressCannotOpenMoreThanItsShareOfConnections) {
  StartServer(R"({"max_connections_per_address": 3})");
  std::vector<std::unique_ptr<RawConnection>> open;
  for (int i = 0; i < 3; ++i) open.push_back(std::make_unique<RawConnection>(server_->Port()));
  // Gives the server time to accept and count the three before the fourth arrives.
  std::this_thread::sleep_for(100ms);
  bool closed = false;
  {
    RawConnection fourth(server_->Port());
    // The fourth sends nothing, so the refusal comes on connecting and not in answer to a request.
    std::string answer = fourth.Receive(2s, &closed);
    EXPECT_EQ(answer.rfind("HTTP/1.1 503", 0), 0u) << answer;
    EXPECT_NE(answer.find("too_many_connections"), std::string::npos) << answer;
    EXPECT_TRUE(closed);
  }
  open.pop_back();
  // The server has to notice the close before the place is free, hence the short wait.
  std::this_thread::sleep_for(100ms);
  RawConnection again(server_->Port());
  ASSERT_TRUE(again.Send("GET /v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
  std::string answer = again.Receive(1s, &closed);
  EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << "a closed connection frees its place: " << answer;
}

TEST_F(ConnectionEndToEnd, RequestTextInTheLogIsEscaped) {
  StartServer("{}");
  RawConnection c(server_->Port());
  // Holds an escape character, a two-byte UTF-8 letter and a DEL, all inside the method, which the
  // server logs.
  ASSERT_TRUE(c.Send("G\x1b[2J\xc3\xa9T\x7f /v1/health HTTP/1.1\r\nHost: x\r\n\r\n"));
  bool closed = false;
  // Waits until the server has dealt with the request, so that the stop does not come before the
  // log line.
  c.Receive(1s, &closed);
  EXPECT_EQ(server_->Stop(), 0);
  const std::string log = server_->Stderr();
  server_.reset();
  // Escaping goes byte by byte with capital hex digits: the letter becomes \xC3\xA9, while
  // printable text such as "[2J" stays as it is.
  EXPECT_NE(log.find(" G\\x1B[2J\\xC3\\xA9T\\x7F "), std::string::npos) << "the method, escaped: " << log;
  EXPECT_EQ(log.find('\x1b'), std::string::npos) << log;
  EXPECT_EQ(log.find("\xc3\xa9"), std::string::npos) << log;
}

}  // namespace
