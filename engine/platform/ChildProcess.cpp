#include "engine/platform/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace engine::platform {

namespace {

using Clock = std::chrono::steady_clock;

std::string ErrnoText(const char* what, int err) { return std::string(what) + ": " + std::strerror(err); }

bool SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// Everything the child needs is prepared before fork: between fork and exec
// only async-signal-safe calls are allowed (the game may have other threads).
struct ExecPlan {
  std::string program;  // resolved path
  std::vector<std::string> args;
  std::vector<char*> argv;

  bool Prepare(const std::vector<std::string>& input, std::string* error) {
    if (input.empty() || input.front().empty()) return SetError(error, "no program given");
    auto found = ChildProcess::FindProgram(input.front());
    if (!found) return SetError(error, input.front() + " not found");
    program = found->string();
    args = input;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return true;
  }
};

// In the child: mark every descriptor above standard error close-on-exec, so
// the program inherits none of the game's files or sockets.
void CloseInheritedDescriptors() { ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC); }

// In the child, after a failed exec: tell the parent why, then leave without
// running any of the parent's exit handlers.
[[noreturn]] void ReportExecFailure(int fd) {
  int err = errno;
  [[maybe_unused]] auto n = ::write(fd, &err, sizeof err);
  ::_exit(127);
}

// The parent's side of the close-on-exec pipe: end of file means the exec
// succeeded; an int is the child's errno.
std::optional<int> ReadExecFailure(int fd) {
  int err = 0;
  size_t got = 0;
  while (got < sizeof err) {
    ssize_t n = ::read(fd, reinterpret_cast<char*>(&err) + got, sizeof err - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (got == sizeof err) return err;
  return std::nullopt;
}

pid_t WaitRetrying(pid_t pid, int* status, int options) {
  for (;;) {
    pid_t r = ::waitpid(pid, status, options);
    if (r < 0 && errno == EINTR) continue;
    return r;
  }
}

// Writes all of data unless the child stops reading or the deadline passes.
// The socket is written with MSG_NOSIGNAL so a child that exits early cannot
// raise SIGPIPE in the game.
void WriteInput(int fd, std::string_view data, Clock::time_point deadline) {
  size_t sent = 0;
  while (sent < data.size()) {
    ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return;
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, static_cast<int>(left));
      continue;
    }
    return;  // EPIPE and the like: the child is not reading
  }
}

}  // namespace

std::optional<std::filesystem::path> ChildProcess::FindProgram(std::string_view name) {
  auto runnable = [](const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
  };
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string_view::npos) {
    std::filesystem::path p(name);
    if (runnable(p)) return p;
    return std::nullopt;
  }
  const char* env = std::getenv("PATH");
  std::string_view path = env ? env : "/usr/local/bin:/usr/bin:/bin";
  while (!path.empty()) {
    auto colon = path.find(':');
    auto dir = path.substr(0, colon);
    path = colon == std::string_view::npos ? std::string_view{} : path.substr(colon + 1);
    // An empty entry would mean the current folder; a program the game starts
    // is never looked for there.
    if (dir.empty()) continue;
    auto candidate = std::filesystem::path(dir) / name;
    if (runnable(candidate)) return candidate;
  }
  return std::nullopt;
}

bool ChildProcess::StartDetached(const std::vector<std::string>& argv, std::string* error) {
  ExecPlan plan;
  if (!plan.Prepare(argv, error)) return false;

  int failPipe[2];
  if (::pipe2(failPipe, O_CLOEXEC) != 0) return SetError(error, ErrnoText("pipe", errno));
  int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (devNull < 0) {
    int err = errno;
    ::close(failPipe[0]);
    ::close(failPipe[1]);
    return SetError(error, ErrnoText("/dev/null", err));
  }

  // Fork twice: the middle process exits at once, so the program is adopted
  // by init and the game never has to reap it.
  pid_t middle = ::fork();
  if (middle < 0) {
    int err = errno;
    ::close(failPipe[0]);
    ::close(failPipe[1]);
    ::close(devNull);
    return SetError(error, ErrnoText("fork", err));
  }
  if (middle == 0) {
    pid_t program = ::fork();
    if (program < 0) ReportExecFailure(failPipe[1]);
    if (program > 0) ::_exit(0);
    ::setsid();
    ::dup2(devNull, STDIN_FILENO);
    CloseInheritedDescriptors();
    ::execv(plan.program.c_str(), plan.argv.data());
    ReportExecFailure(failPipe[1]);
  }

  ::close(failPipe[1]);
  ::close(devNull);
  int status = 0;
  WaitRetrying(middle, &status, 0);
  if (auto err = ReadExecFailure(failPipe[0])) return SetError(error, ErrnoText(argv.front().c_str(), *err));
  return true;
}

std::optional<int> ChildProcess::Run(const std::vector<std::string>& argv, std::string_view input,
                                     std::chrono::milliseconds timeout, std::string* error) {
  ExecPlan plan;
  if (!plan.Prepare(argv, error)) return std::nullopt;

  int failPipe[2];
  if (::pipe2(failPipe, O_CLOEXEC) != 0) {
    SetError(error, ErrnoText("pipe", errno));
    return std::nullopt;
  }
  // A socket rather than a pipe for the child's input: writes to it can be
  // told not to raise SIGPIPE.
  int feed[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, feed) != 0) {
    int err = errno;
    ::close(failPipe[0]);
    ::close(failPipe[1]);
    SetError(error, ErrnoText("socketpair", err));
    return std::nullopt;
  }
  int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);

  pid_t child = ::fork();
  if (child < 0) {
    int err = errno;
    for (int fd : {failPipe[0], failPipe[1], feed[0], feed[1], devNull}) {
      if (fd >= 0) ::close(fd);
    }
    SetError(error, ErrnoText("fork", err));
    return std::nullopt;
  }
  if (child == 0) {
    ::dup2(feed[1], STDIN_FILENO);
    if (devNull >= 0) ::dup2(devNull, STDOUT_FILENO);
    CloseInheritedDescriptors();
    ::execv(plan.program.c_str(), plan.argv.data());
    ReportExecFailure(failPipe[1]);
  }

  ::close(failPipe[1]);
  ::close(feed[1]);
  if (devNull >= 0) ::close(devNull);
  int status = 0;
  if (auto err = ReadExecFailure(failPipe[0])) {
    ::close(feed[0]);
    WaitRetrying(child, &status, 0);
    SetError(error, ErrnoText(argv.front().c_str(), *err));
    return std::nullopt;
  }

  const auto deadline = Clock::now() + timeout;
  WriteInput(feed[0], input, deadline);
  ::shutdown(feed[0], SHUT_WR);
  ::close(feed[0]);

  for (;;) {
    pid_t r = WaitRetrying(child, &status, WNOHANG);
    if (r == child) break;
    if (r < 0) {
      SetError(error, ErrnoText("waitpid", errno));
      return std::nullopt;
    }
    if (Clock::now() >= deadline) {
      ::kill(child, SIGKILL);
      WaitRetrying(child, &status, 0);
      SetError(error, argv.front() + " did not finish in time");
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  SetError(error, argv.front() + " was stopped by signal " + std::to_string(WTERMSIG(status)));
  return std::nullopt;
}

}  // namespace engine::platform
