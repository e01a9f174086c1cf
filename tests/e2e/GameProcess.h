#pragma once
// Runs the real glyphdash binary headless, its script fed line by line through
// a pipe, so a test can read a `dump`, decide, and send the next command.
// Standard error goes to a file the test can read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

class GameProcess {
 public:
  using Json = nlohmann::ordered_json;

  // `args` come after --headless --script - --data-dir DIR.
  GameProcess(std::filesystem::path dataDir, std::vector<std::string> args)
      : dataDir_(std::move(dataDir)), args_(std::move(args)) {}
  ~GameProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    CloseInput();
    if (out_ >= 0) close(out_);
  }
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  const std::filesystem::path& dataDir() const { return dataDir_; }
  std::filesystem::path StderrPath() const { return dataDir_.parent_path() / (dataDir_.filename().string() + ".err"); }

  ::testing::AssertionResult Start() {
    std::filesystem::create_directories(dataDir_);
    std::vector<std::string> argv = {
        std::string(GLYPHDASH_BIN_DIR) + "/glyphdash", "--headless", "--script", "-", "--data-dir", dataDir_.string()};
    argv.insert(argv.end(), args_.begin(), args_.end());
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    const std::string err = StderrPath().string();
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return ::testing::AssertionFailure() << "pipe";
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (errFd >= 0) dup2(errFd, STDERR_FILENO);
      execv(raw[0], raw.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    in_ = in[1];
    out_ = out[0];
    if (pid_ < 0) return ::testing::AssertionFailure() << "fork failed";
    return ::testing::AssertionSuccess();
  }

  // One script line.
  void Send(const std::string& line) {
    std::string text = line + "\n";
    size_t done = 0;
    while (done < text.size()) {
      ssize_t n = write(in_, text.data() + done, text.size() - done);
      if (n <= 0) return;  // the game has ended; Wait() tells why
      done += static_cast<size_t>(n);
    }
  }

  // Sends `dump` and reads the inspector document it prints. The bound only
  // ends a hung test.
  std::optional<Json> Dump(std::chrono::seconds bound = std::chrono::seconds(120)) {
    Send("dump");
    auto line = ReadLine(bound);
    if (!line) return std::nullopt;
    Json j = Json::parse(*line, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
  }

  // Ends the script (end of input) and waits for the exit code; -1 for a
  // game that had to be killed or died of a signal.
  int Finish(std::chrono::seconds bound = std::chrono::seconds(120)) {
    CloseInput();
    return Wait(bound);
  }

  int Wait(std::chrono::seconds bound = std::chrono::seconds(120)) {
    if (pid_ <= 0) return code_;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + bound;
    pid_t done = 0;
    while ((done = waitpid(pid_, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (done == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      code_ = -1;
    } else {
      code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    pid_ = -1;
    return code_;
  }

  std::string Stderr() const {
    std::ifstream in(StderrPath());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The end of standard error, for failure messages.
  std::string StderrTail(size_t chars = 4000) const {
    std::string all = Stderr();
    return all.size() > chars ? all.substr(all.size() - chars) : all;
  }

  pid_t pid() const { return pid_; }

 private:
  void CloseInput() {
    if (in_ >= 0) close(in_);
    in_ = -1;
  }

  std::optional<std::string> ReadLine(std::chrono::seconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
      auto nl = buffer_.find('\n');
      if (nl != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return line;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return std::nullopt;
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char buf[65536];
      ssize_t n = read(out_, buf, sizeof buf);
      if (n <= 0) return std::nullopt;
      buffer_.append(buf, static_cast<size_t>(n));
    }
  }

  std::filesystem::path dataDir_;
  std::vector<std::string> args_;
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  int code_ = -1;
  std::string buffer_;
};

}  // namespace e2e
