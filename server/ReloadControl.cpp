/*
 * Lets a command ask a running server to reload and wait for the result, with a status file as the
 * only way back. The server side rewrites the file at construction and after each Record; the
 * destructor removes it. The command side reads the file, sends SIGHUP to the process it names,
 * then polls until the reload counter has grown. The counter, not the message, tells a new answer
 * from an old one.
 */
#include "server/ReloadControl.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <sstream>
#include <thread>

namespace server {

namespace {

using nlohmann::json;

struct Status {
  pid_t pid = 0;
  long long reloads = 0;
  bool ok = false;
  std::string message;
};

// Gives nullopt for a file that is absent, not JSON or of the wrong shape, so callers treat all
// three alike.
std::optional<Status> ReadStatus(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  json j = json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  // On a non-const object, [] adds a missing member as null, which then fails its type check.
  if (!j.is_object() || !j["pid"].is_number_integer() || !j["reloads"].is_number_integer() || !j["ok"].is_boolean() ||
      !j["message"].is_string()) {
    return std::nullopt;
  }
  return Status{j["pid"].get<pid_t>(), j["reloads"].get<long long>(), j["ok"].get<bool>(),
                j["message"].get<std::string>()};
}

// Only a glyphdash-server is ever signalled: a stale file may name a
// process id the system has since given to something else.
bool IsServerProcess(pid_t pid) {
  // Ids of 0 and below would make kill address process groups or many processes, and 1 is init.
  if (pid <= 1) return false;
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  // The kernel keeps 15 characters of the name.
  return !name.empty() && std::string("glyphdash-server").rfind(name, 0) == 0 && name.size() >= 12;
}

}  // namespace

std::filesystem::path ReloadControl::FileFor(const std::filesystem::path& db) {
  std::filesystem::path file = db;
  file += ".control";
  return file;
}

ReloadControl::ReloadControl(const std::filesystem::path& db) : file_(FileFor(db)) {
  std::lock_guard lock(mutex_);
  Write();
}

ReloadControl::~ReloadControl() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove(file_, ignored);
}

void ReloadControl::Record(bool ok, const std::string& message) {
  std::lock_guard lock(mutex_);
  ++reloads_;
  ok_ = ok;
  message_ = message;
  Write();
}

void ReloadControl::Write() {
  // The replace handler swaps invalid UTF-8 in the message for a substitute character; the default
  // handler would throw.
  const std::string text =
      json{{"pid", static_cast<long long>(getpid())}, {"reloads", reloads_}, {"ok", ok_}, {"message", message_}}.dump(
          -1, ' ', false, json::error_handler_t::replace);
  // Whole or not at all: the command may read it at any moment.
  std::filesystem::path temporary = file_;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << text << '\n';
    // On a failed write the rename is skipped, so the previous status stays readable.
    if (!out.flush()) {
      std::fprintf(stderr, "glyphdash-server: cannot write %s\n", temporary.c_str());
      return;
    }
  }
  std::error_code ec;
  // The stream has been closed by the block above, and the rename stays within one directory, so
  // readers see the old text or the new.
  std::filesystem::rename(temporary, file_, ec);
  if (ec) std::fprintf(stderr, "glyphdash-server: cannot write %s\n", file_.c_str());
}

int ReloadControl::RequestReload(const std::filesystem::path& db, std::ostream& out, std::ostream& err,
                                 std::chrono::milliseconds wait) {
  const std::filesystem::path file = FileFor(db);
  // Read before signalling, since its counter is the baseline: with 3 reloads here, only 4 or more
  // counts as the answer.
  std::optional<Status> before = ReadStatus(file);
  if (!before || !IsServerProcess(before->pid)) {
    err << "glyphdash-server: no server is running on " << db.string() << " (no " << file.string()
        << "); start it, or send SIGHUP to the server process yourself\n";
    return 2;
  }
  if (kill(before->pid, SIGHUP) != 0) {
    err << "glyphdash-server: cannot signal the server (process " << before->pid << ")\n";
    return 2;
  }
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::optional<Status> now = ReadStatus(file);
    if (!now || now->pid != before->pid || now->reloads <= before->reloads) continue;
    (now->ok ? out : err) << "glyphdash-server: " << now->message << '\n';
    return now->ok ? 0 : 1;
  }
  err << "glyphdash-server: the server (process " << before->pid << ") did not answer within "
      << std::chrono::duration_cast<std::chrono::seconds>(wait).count() << " s; see its log\n";
  return 1;
}

}  // namespace server
