/*
 * Sends each message to an in-memory capture, and optionally to standard error and a file, all
 * held in one shared state. The level threshold applies to standard error alone; the capture and
 * the file receive everything. Readers such as Contains and LastLines look only at the capture, so
 * they see nothing from before a ClearCapture or a trim.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <fstream>
#include <iostream>

namespace engine {

namespace {
constexpr size_t kCaptureLimit = 20000;

struct LogState {
  std::vector<LogEntry> capture;
  std::ofstream file;
  bool toStderr = true;
  LogLevel stderrLevel = LogLevel::Info;
};

LogState& State() {
  static LogState state;
  return state;
}
}  // namespace

const char* Log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

void Log::Write(LogLevel level, std::string_view message) {
  auto& s = State();
  // At 20000 entries the oldest 10000 go in one step, so the costly shift of the vector happens
  // rarely and the size never passes the limit.
  if (s.capture.size() >= kCaptureLimit) s.capture.erase(s.capture.begin(), s.capture.begin() + kCaptureLimit / 2);
  s.capture.push_back({level, std::string(message)});
  if (s.toStderr && level >= s.stderrLevel) {
    // A string_view need not end in a null, hence the explicit length.
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
  }
  if (s.file.is_open()) {
    s.file << '[' << LevelName(level) << "] " << message << '\n';
    s.file.flush();
  }
}

void Log::SetFile(const std::filesystem::path& path) {
  auto& s = State();
  if (s.file.is_open()) s.file.close();
  if (path.empty()) return;
  std::error_code ec;
  // A failure here is not reported; if the open then fails too, Write simply skips the file.
  std::filesystem::create_directories(path.parent_path(), ec);
  s.file.open(path, std::ios::app);
}

void Log::SetStderr(bool enabled) { State().toStderr = enabled; }
void Log::SetStderrLevel(LogLevel minimum) { State().stderrLevel = minimum; }

const std::vector<LogEntry>& Log::Captured() { return State().capture; }

std::vector<std::string> Log::LastLines(size_t count) {
  const auto& c = State().capture;
  std::vector<std::string> out;
  // Guards the unsigned subtraction: with 3 entries and a count of 5, it starts at 0.
  size_t start = c.size() > count ? c.size() - count : 0;
  for (size_t i = start; i < c.size(); ++i) out.push_back(std::string("[") + LevelName(c[i].level) + "] " + c[i].message);
  return out;
}

bool Log::Contains(std::string_view text, bool partial) {
  for (const auto& e : State().capture) {
    if (partial ? e.message.find(text) != std::string::npos : e.message == text) return true;
  }
  return false;
}

void Log::ClearCapture() { State().capture.clear(); }

}  // namespace engine
