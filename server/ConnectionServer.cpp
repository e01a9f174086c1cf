#include "server/ConnectionServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace server {

namespace {

// Longer headers are refused by the library; there is no point waiting for more.
constexpr size_t kMaxHeaderBytes = 16 * 1024;
// The whole request is in the kernel's buffer when a worker reads it, so a read
// that waits longer than this is a client gone quiet in a chunked body.
constexpr int kReadTimeoutMs = 2000;
constexpr int kWriteTimeoutMs = 5000;
constexpr int kMaxEvents = 64;
// After an answer, a worker with no other request waiting watches its
// connection this long for the next request before handing it to the
// waiting thread: a busy client's next request mostly comes within it, and
// answering it at once spares two hand-overs between threads.
constexpr int kLingerMs = 1;

// The accept loop hands each new connection to its task queue; ours runs the
// hand-over at once on the accept thread, which only registers the connection.
class AtOnce : public httplib::TaskQueue {
 public:
  void enqueue(std::function<void()> fn) override { fn(); }
  void shutdown() override {}
};

bool WaitFor(int fd, short events, int timeoutMs) {
  pollfd p{fd, events, 0};
  int rc = 0;
  do {
    rc = ::poll(&p, 1, timeoutMs);
  } while (rc < 0 && errno == EINTR);
  return rc > 0;
}

std::string AddressText(const sockaddr_storage& addr, int* port) {
  char text[INET6_ADDRSTRLEN] = "";
  if (addr.ss_family == AF_INET) {
    const auto& in = reinterpret_cast<const sockaddr_in&>(addr);
    inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
    if (port) *port = ntohs(in.sin_port);
  } else if (addr.ss_family == AF_INET6) {
    const auto& in6 = reinterpret_cast<const sockaddr_in6&>(addr);
    inet_ntop(AF_INET6, &in6.sin6_addr, text, sizeof text);
    if (port) *port = ntohs(in6.sin6_port);
  }
  return text;
}

std::string PeerAddress(int fd, int* port = nullptr) {
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return {};
  return AddressText(addr, port);
}

// A connection's bytes for the library's request parser. By the time it reads,
// the request is whole in the kernel's buffer, so the waits below are short.
class PeerStream : public httplib::Stream {
 public:
  explicit PeerStream(int fd) : fd_(fd) {}

  bool is_readable() const override { return Buffered() || WaitFor(fd_, POLLIN, kReadTimeoutMs); }
  bool is_writable() const override { return WaitFor(fd_, POLLOUT, kWriteTimeoutMs); }

  ssize_t read(char* ptr, size_t size) override {
    if (!Buffered()) {
      if (!WaitFor(fd_, POLLIN, kReadTimeoutMs)) return -1;
      ssize_t n = 0;
      do {
        n = ::recv(fd_, buffer_, sizeof buffer_, 0);
      } while (n < 0 && errno == EINTR);
      if (n <= 0) return n;
      begin_ = 0;
      end_ = static_cast<size_t>(n);
    }
    const size_t n = std::min(size, end_ - begin_);
    std::memcpy(ptr, buffer_ + begin_, n);
    begin_ += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (!is_writable()) return -1;
    ssize_t n = 0;
    do {
      n = ::send(fd_, ptr, size, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    return n;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { ip = PeerAddress(fd_, &port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0) ip = AddressText(addr, &port);
  }
  socket_t socket() const override { return fd_; }

  // Bytes of a following (pipelined) request already read from the kernel.
  bool Buffered() const { return begin_ < end_; }

 private:
  int fd_;
  char buffer_[4096];
  size_t begin_ = 0;
  size_t end_ = 0;
};

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// What the headers say of the body to come.
struct BodyPlan {
  bool waitForBody = false;  // false: answer from the headers alone
  size_t length = 0;
};

BodyPlan PlanBody(std::string_view headers, size_t maxBodyBytes) {
  BodyPlan plan;
  size_t at = 0;
  while ((at = headers.find("\r\n", at)) != std::string_view::npos) {
    at += 2;
    std::string_view line = headers.substr(at, headers.find("\r\n", at) - at);
    // A chunked body has no length to wait for, and a client that asks whether
    // to go on sends nothing more until it is told; the library deals with both.
    if (StartsWithIgnoringCase(line, "transfer-encoding:") || StartsWithIgnoringCase(line, "expect:")) return {};
    if (!StartsWithIgnoringCase(line, "content-length:")) continue;
    std::string_view value = line.substr(15);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    if (value.empty() || value.size() > 12 || value.find_first_not_of("0123456789") != std::string_view::npos) {
      return {};  // the library refuses it
    }
    size_t length = std::stoull(std::string(value));
    if (length > maxBodyBytes) return {};  // refused as too large from the headers
    plan.waitForBody = true;
    plan.length = length;
  }
  return plan;
}

// What a client over its connection cap hears before the close.
std::string TooManyConnections() {
  const std::string body =
      R"({"error":true,"message":"The server is very busy. Please try again.","data":"too_many_connections"})";
  return "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\nRetry-After: 5\r\n\r\n" + body;
}

}  // namespace

ConnectionServer::ConnectionServer(ConnectionLimits limits)
    : limits_(std::move(limits)), workers_(std::max<size_t>(1, limits_.workers)) {
  new_task_queue = [] { return new AtOnce; };
  set_read_timeout(std::chrono::milliseconds(kReadTimeoutMs));
  set_write_timeout(std::chrono::milliseconds(kWriteTimeoutMs));
  epoll_ = epoll_create1(EPOLL_CLOEXEC);
  wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (epoll_ < 0 || wake_ < 0) throw std::runtime_error("cannot set up waiting for connections");
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.fd = wake_;
  epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &ev);
  waiter_ = std::thread([this] { WaitLoop(); });
}

ConnectionServer::~ConnectionServer() {
  Shutdown();
  close(epoll_);
  close(wake_);
}

void ConnectionServer::Shutdown() {
  {
    std::lock_guard lock(mutex_);
    if (shutDown_) return;
    shutDown_ = true;
    stopping_ = true;
  }
  const uint64_t one = 1;
  (void)!::write(wake_, &one, sizeof one);
  waiter_.join();
  // The workers finish what they were given; their connections then close.
  workers_.shutdown();
}

void ConnectionServer::WidenBacklog(int connections) {
  // Listening again on a listening socket changes only its backlog.
  if (svr_sock_ != INVALID_SOCKET) ::listen(svr_sock_, connections);
}

bool ConnectionServer::IsCapped(const std::string& address) const {
  if (limits_.maxPerAddress <= 0) return false;
  return std::find(limits_.uncapped.begin(), limits_.uncapped.end(), address) == limits_.uncapped.end();
}

bool ConnectionServer::process_and_close_socket(socket_t sock) {
  std::string address = PeerAddress(sock);
  std::unique_lock lock(mutex_);
  if (stopping_ || (IsCapped(address) && perAddress_[address] >= limits_.maxPerAddress)) {
    if (perAddress_[address] == 0) perAddress_.erase(address);
    lock.unlock();
    if (!stopping_) {
      static const std::string refusal = TooManyConnections();
      (void)!::send(sock, refusal.data(), refusal.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return true;
  }
  ++perAddress_[address];
  Connection& c = connections_[sock];
  c.address = std::move(address);
  c.requestsLeft = std::max<size_t>(1, keep_alive_max_count_);
  WaitLocked(sock, c, Clock::now() + limits_.requestTimeout, /*started=*/true);
  return true;
}

void ConnectionServer::WaitLocked(int fd, Connection& c, Clock::time_point deadline, bool started) {
  c.waiting = true;
  c.started = started;
  c.deadline = deadlines_.emplace(deadline, fd);
  epoll_event ev{};
  // Edge-triggered: woken for every new arrival, not again and again for
  // bytes already looked at.
  ev.events = EPOLLIN | EPOLLRDHUP | EPOLLET;
  ev.data.fd = fd;
  if (epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev) != 0) CloseLocked(fd);
}

void ConnectionServer::StopWaitingLocked(int fd, Connection& c) {
  if (!c.waiting) return;
  epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
  deadlines_.erase(c.deadline);
  c.waiting = false;
}

void ConnectionServer::CloseLocked(int fd) {
  auto it = connections_.find(fd);
  if (it == connections_.end()) return;
  StopWaitingLocked(fd, it->second);
  auto count = perAddress_.find(it->second.address);
  if (count != perAddress_.end() && --count->second <= 0) perAddress_.erase(count);
  connections_.erase(it);
  ::shutdown(fd, SHUT_RDWR);
  ::close(fd);
}

void ConnectionServer::Close(int fd) {
  std::lock_guard lock(mutex_);
  CloseLocked(fd);
}

void ConnectionServer::Serve(int fd) {
  PeerStream stream(fd);
  while (true) {
    bool last = false;
    {
      std::lock_guard lock(mutex_);
      auto it = connections_.find(fd);
      if (it == connections_.end()) return;
      last = --it->second.requestsLeft == 0 || stopping_ || svr_sock_ == INVALID_SOCKET;
    }
    bool closed = false;
    const bool answered = process_request(stream, last, closed, nullptr);
    if (!answered || closed || last) break;
    if (stream.Buffered()) continue;  // the next request came with this one
    if (queued_.load() == 0 && WaitFor(fd, POLLIN, kLingerMs)) {
      thread_local std::vector<char> peek;
      peek.resize(PeekBytes());
      const Arrival next = Peek(fd, peek);
      if (next == Arrival::Whole) continue;
      if (next == Arrival::Closed) break;
    }
    std::lock_guard lock(mutex_);
    auto it = connections_.find(fd);
    if (it == connections_.end()) return;
    if (stopping_) break;
    WaitLocked(fd, it->second, Clock::now() + limits_.keepAlive, /*started=*/false);
    return;
  }
  Close(fd);
}

size_t ConnectionServer::PeekBytes() const { return kMaxHeaderBytes + limits_.maxBodyBytes + 4; }

ConnectionServer::Arrival ConnectionServer::Peek(int fd, std::vector<char>& peek) const {
  ssize_t n = 0;
  do {
    n = ::recv(fd, peek.data(), peek.size(), MSG_PEEK | MSG_DONTWAIT);
  } while (n < 0 && errno == EINTR);
  if (n == 0) return Arrival::Closed;
  if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? Arrival::Nothing : Arrival::Closed;
  const std::string_view bytes(peek.data(), static_cast<size_t>(n));
  const size_t end = bytes.find("\r\n\r\n");
  if (end == std::string_view::npos) return bytes.size() >= kMaxHeaderBytes ? Arrival::Whole : Arrival::Partial;
  const BodyPlan body = PlanBody(bytes.substr(0, end + 2), limits_.maxBodyBytes);
  if (!body.waitForBody) return Arrival::Whole;
  return bytes.size() >= end + 4 + body.length ? Arrival::Whole : Arrival::Partial;
}

void ConnectionServer::OnReadable(int fd, std::vector<char>& peek) {
  // Only this thread touches a waiting connection, so the look needs no lock.
  const Arrival arrival = Peek(fd, peek);
  std::lock_guard lock(mutex_);
  auto it = connections_.find(fd);
  if (it == connections_.end() || !it->second.waiting) return;
  Connection& c = it->second;
  switch (arrival) {
    case Arrival::Nothing:
      break;
    case Arrival::Partial:
      if (!c.started) {
        // An idle keep-alive connection begins its next request: it now has
        // the request's time, from here.
        deadlines_.erase(c.deadline);
        c.deadline = deadlines_.emplace(Clock::now() + limits_.requestTimeout, fd);
        c.started = true;
      }
      break;
    case Arrival::Whole:
      StopWaitingLocked(fd, c);
      ++queued_;
      workers_.enqueue([this, fd] {
        --queued_;
        Serve(fd);
      });
      break;
    case Arrival::Closed:
      CloseLocked(fd);
      break;
  }
}

int ConnectionServer::MillisecondsToNextDeadline() {
  std::lock_guard lock(mutex_);
  if (deadlines_.empty()) return 1000;
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadlines_.begin()->first - Clock::now()).count();
  return static_cast<int>(std::clamp<int64_t>(left + 1, 0, 1000));
}

void ConnectionServer::CloseOverdue() {
  std::lock_guard lock(mutex_);
  const auto now = Clock::now();
  while (!deadlines_.empty() && deadlines_.begin()->first <= now) CloseLocked(deadlines_.begin()->second);
}

void ConnectionServer::WaitLoop() {
  std::vector<char> peek(PeekBytes());
  epoll_event events[kMaxEvents];
  while (true) {
    const int n = epoll_wait(epoll_, events, kMaxEvents, MillisecondsToNextDeadline());
    {
      std::lock_guard lock(mutex_);
      if (stopping_) break;
    }
    for (int i = 0; i < n; ++i) {
      if (events[i].data.fd != wake_) OnReadable(events[i].data.fd, peek);
    }
    CloseOverdue();
  }
  std::lock_guard lock(mutex_);
  std::vector<int> waiting;
  for (const auto& [fd, c] : connections_) {
    if (c.waiting) waiting.push_back(fd);
  }
  for (int fd : waiting) CloseLocked(fd);
}

}  // namespace server
