#pragma once
#include <chrono>
#include <filesystem>
#include <iosfwd>
#include <mutex>
#include <string>

namespace server {

// How `glyphdash-server content reload` finds the server of a database and
// hears its answer: a running server keeps a small JSON file beside its
// database ("<db>.control": its process id, how many reloads it has run and
// the outcome of the last one), written whole and removed when it stops.
class ReloadControl {
 public:
  static std::filesystem::path FileFor(const std::filesystem::path& db);

  // The server's side: writes the file (no reload yet).
  explicit ReloadControl(const std::filesystem::path& db);
  ~ReloadControl();  // removes the file
  ReloadControl(const ReloadControl&) = delete;
  ReloadControl& operator=(const ReloadControl&) = delete;
  void Record(bool ok, const std::string& message);

  // The command's side: signals the server of `db` and waits at most `wait`
  // for its answer, which it prints. Returns the exit code: 0 reloaded,
  // 1 refused (the content in use stays) or no answer, 2 no server running.
  static int RequestReload(const std::filesystem::path& db, std::ostream& out, std::ostream& err,
                           std::chrono::milliseconds wait = std::chrono::seconds(10));

 private:
  void Write();

  std::filesystem::path file_;
  std::mutex mutex_;  // guards the fields below and the file
  long long reloads_ = 0;
  bool ok_ = true;
  std::string message_ = "content loaded at start";
};

}  // namespace server
