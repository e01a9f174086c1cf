/*
 * Runs the server as a child process and learns its port from the first line it prints. Start
 * makes a pipe and forks; the child puts the pipe on its standard output and turns into the
 * server, while the parent polls the other end until a newline, the end of the pipe or the
 * deadline. ParseListeningLine turns that line into port_, which origin() builds its address from.
 * Stop ends and reaps the child, closes the pipe and resets pid_, stdout_ and port_, and a Start
 * that fails after the fork cleans up through it.
 */
#include "app/EmbeddedServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

constexpr const char* kListeningPrefix = "listening on http://127.0.0.1:";

bool IsExecutable(const std::filesystem::path& p) {
  // With an error code, a missing or unreadable path is simply false instead of an exception.
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec) && access(p.c_str(), X_OK) == 0;
}

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void RunChild(char* const* argv, int stdoutFd, const char* logPath, const char* workingDir, pid_t parent) {
  // The server goes when the game goes, also when the game is killed.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  // If the game died between the fork and the prctl, the death signal would never come; a changed
  // parent id reveals that.
  if (getppid() != parent) _exit(0);
  if (*workingDir && chdir(workingDir) != 0) {
    // Its built-in files are then missing; the server says which.
  }
  // Keeps the server from reading the game's own standard input, which may be carrying a script.
  int in = open("/dev/null", O_RDONLY);
  if (in >= 0) dup2(in, STDIN_FILENO);
  // The pipe is close-on-exec, but the copy dup2 makes is not, so only this copy lives on in the
  // server.
  dup2(stdoutFd, STDOUT_FILENO);
  int err = open(logPath, O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (err >= 0) dup2(err, STDERR_FILENO);
  // None of the game's files (its log, its save files) goes to the server.
  if (syscall(SYS_close_range, 3U, ~0U, 0U) != 0) {
    // Where the kernel lacks close_range, closing descriptors one by one covers those up to 1023.
    for (int fd = 3; fd < 1024; ++fd) close(fd);
  }
  execv(argv[0], argv);
  // _exit skips the exit handlers and buffered output copied from the game. The pipe closes with
  // the child, so Start sees an early end.
  _exit(127);
}

}  // namespace

EmbeddedServer::~EmbeddedServer() { Stop(); }

std::optional<std::filesystem::path> EmbeddedServer::FindProgram() {
  if (const char* dir = std::getenv("GLYPHDASH_BIN_DIR"); dir && *dir) {
    auto p = std::filesystem::path(dir) / "glyphdash-server";
    if (IsExecutable(p)) return p;
  }
  char self[PATH_MAX];
  // readlink adds no terminator, so one byte is held back for it.
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) {
    self[n] = '\0';
    auto p = std::filesystem::path(self).parent_path() / "glyphdash-server";
    if (IsExecutable(p)) return p;
  }
  return std::nullopt;
}

std::optional<int> EmbeddedServer::ParseListeningLine(const std::string& line) {
  const std::string prefix = kListeningPrefix;
  if (line.rfind(prefix, 0) != 0) return std::nullopt;
  std::string digits = line.substr(prefix.size());
  while (!digits.empty() && (digits.back() == '\n' || digits.back() == '\r')) digits.pop_back();
  // Five digits at most keep stoi from overflowing, and a sign or space is refused. 99999 passes
  // here and falls at the range check below.
  if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  int port = std::stoi(digits);
  if (port < 1 || port > 65535) return std::nullopt;
  return port;
}

std::string EmbeddedServer::origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

bool EmbeddedServer::Start(const Options& options, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    Stop();
    return false;
  };
  if (running()) return fail("the server is already running");

  // Port 0 lets the system pick a free port, which is why the printed line must be read.
  std::vector<std::string> args = {options.program.string(), "--host", "127.0.0.1", "--port", "0", "--db",
                                   options.database.string()};
  args.insert(args.end(), options.extraArgs.begin(), options.extraArgs.end());
  const std::string logPath = options.logFile.string();
  const std::string workingDir = options.workingDir.string();
  // Built before the fork: the child may not allocate.
  std::vector<char*> argv;
  // These pointers reach into the strings of args, so args must not change from here until the
  // fork.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return fail(std::string("cannot make a pipe: ") + std::strerror(errno));
  const pid_t parent = getpid();
  pid_t pid = fork();
  if (pid == 0) RunChild(argv.data(), out[1], logPath.c_str(), workingDir.c_str(), parent);
  // While the parent held this write end, read would never report the end of the pipe if the child
  // died.
  close(out[1]);
  if (pid < 0) {
    close(out[0]);
    return fail(std::string("cannot start glyphdash-server: ") + std::strerror(errno));
  }
  pid_ = pid;
  stdout_ = out[0];

  const auto deadline = std::chrono::steady_clock::now() + options.startTimeout;
  std::string line;
  while (line.find('\n') == std::string::npos) {
    // Worked out afresh each round, so output that trickles in can't stretch the time-out. Less
    // than a millisecond left counts as none.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      return fail("glyphdash-server did not report listening within " +
                  std::to_string(options.startTimeout.count() / 1000) + " s (see " + logPath + ")");
    }
    pollfd p{stdout_, POLLIN, 0};
    int ready = poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;  // the deadline check above ends it
    char buf[256];
    ssize_t n = read(stdout_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail("glyphdash-server ended before listening (see " + logPath + ")");
    line.append(buf, static_cast<size_t>(n));
    // Bounds the memory spent on a child that prints without a newline; such a text is too long to
    // parse and ends in the failure below.
    if (line.size() > 4096) break;
  }
  auto port = ParseListeningLine(line.substr(0, line.find('\n')));
  if (!port) return fail("glyphdash-server printed an unexpected first line (see " + logPath + ")");
  port_ = *port;
  return true;
}

void EmbeddedServer::Stop() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    pid_t done = 0;
    // waitpid gives 0 while the child still runs; its pid once reaped, or -1 on an error, ends the
    // loop.
    while ((done = waitpid(pid_, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (done == 0) {
      // SIGKILL can't be caught or ignored, so the wait after it may block.
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
    // A reaped pid can be reused by another process, so it is forgotten before a second Stop could
    // signal it.
    pid_ = -1;
  }
  if (stdout_ >= 0) {
    close(stdout_);
    stdout_ = -1;
  }
  port_ = 0;
}
