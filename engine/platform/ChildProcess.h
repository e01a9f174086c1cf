#pragma once
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::platform {

// Starts desktop helper programs (the browser opener, clipboard tools) the
// safe way: fork and execvp with every argument as its own argv element, so
// nothing the game passes is ever read by a shell. The child gets no open
// descriptors of ours besides standard input, output and error.
class ChildProcess {
 public:
  // The executable execvp would run for name, searched along PATH; nullopt
  // when there is none.
  static std::optional<std::filesystem::path> FindProgram(std::string_view name);

  // Starts argv detached from the game (a new session, not waited for, never
  // left as a zombie), standard input from /dev/null. True once the program
  // is running; false with a one-line reason when it could not be started.
  static bool StartDetached(const std::vector<std::string>& argv, std::string* error = nullptr);

  // Runs argv with input on its standard input (standard output to
  // /dev/null) and waits for it to exit, at most timeout; a program still
  // running then is killed. The exit status, or nullopt with a reason when
  // it could not start, was killed by a signal or ran out of time.
  static std::optional<int> Run(const std::vector<std::string>& argv, std::string_view input,
                                std::chrono::milliseconds timeout, std::string* error = nullptr);
};

}  // namespace engine::platform
