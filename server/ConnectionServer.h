#pragma once
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace server {

struct ConnectionLimits {
  size_t workers = 8;
  // An open connection with no request under way closes after this long.
  std::chrono::milliseconds keepAlive{5000};
  // A request's headers and body must all have come within this long of its
  // first byte (of the connection's opening, for its first request).
  std::chrono::milliseconds requestTimeout{10000};
  // Open connections from one address at once; 0: no cap. The addresses in
  // `uncapped` (trusted proxies, which carry everybody's connections) have none.
  int maxPerAddress = 0;
  std::vector<std::string> uncapped;
  // The largest body a request may have (a longer one is refused from its
  // headers, so there is no need to wait for it).
  size_t maxBodyBytes = 16 * 1024;
};

// The HTTP server, but a connection holds a worker only while one of its
// requests is answered. The library alone gives every connection a worker from
// its opening to its end, so a few clients that send slowly, or that leave
// their connections open, hold every worker and nobody else is answered.
//
// Here, a connection waits in one epoll thread until the kernel holds its whole
// request (headers, and a body of the length it declares); only then does a
// worker answer it, without waiting on the client. After the answer, a
// keep-alive connection waits again. The waiting thread closes connections
// idle for longer than `keepAlive` and requests that have not all come
// within `requestTimeout`.
//
// Life cycle: construct, bind, WidenBacklog and listen_after_bind() as with
// the library's server; stop() ends the accept loop; Shutdown() then closes the waiting
// connections and lets the workers finish the requests under way.
class ConnectionServer : public httplib::Server {
 public:
  explicit ConnectionServer(ConnectionLimits limits);
  ~ConnectionServer() override;
  ConnectionServer(const ConnectionServer&) = delete;
  ConnectionServer& operator=(const ConnectionServer&) = delete;

  // After binding: lets the kernel hold `connections` new connections that
  // the accept loop has not taken yet. The library listens with room for 5,
  // so a class starting at once would see connections dropped, each retried
  // only a second later.
  void WidenBacklog(int connections);

  void Shutdown();

 private:
  using Clock = std::chrono::steady_clock;
  struct Connection {
    std::string address;
    size_t requestsLeft = 0;
    bool waiting = false;  // in the epoll set; else a worker owns it
    bool started = false;  // the bytes of a request have begun to come
    std::multimap<Clock::time_point, int>::iterator deadline;
  };
  enum class Arrival { Nothing, Partial, Whole, Closed };

  // Called by the library's accept loop for every new connection.
  bool process_and_close_socket(socket_t sock) override;

  void Serve(int fd);
  // With mutex_ held.
  // `started`: the deadline is the request's already (a new connection's).
  void WaitLocked(int fd, Connection& c, Clock::time_point deadline, bool started);
  void StopWaitingLocked(int fd, Connection& c);
  void CloseLocked(int fd);
  void Close(int fd);

  void WaitLoop();
  void OnReadable(int fd, std::vector<char>& peek);
  Arrival Peek(int fd, std::vector<char>& peek) const;
  size_t PeekBytes() const;
  int MillisecondsToNextDeadline();
  void CloseOverdue();
  bool IsCapped(const std::string& address) const;

  const ConnectionLimits limits_;
  httplib::ThreadPool workers_;
  int epoll_ = -1;
  int wake_ = -1;  // an eventfd that wakes the waiting thread for Shutdown
  std::mutex mutex_;
  bool stopping_ = false;
  bool shutDown_ = false;
  std::unordered_map<int, Connection> connections_;
  std::unordered_map<std::string, int> perAddress_;
  std::multimap<Clock::time_point, int> deadlines_;
  std::thread waiter_;
  std::atomic<int> queued_{0};  // requests handed to the workers, not yet taken
};

}  // namespace server
