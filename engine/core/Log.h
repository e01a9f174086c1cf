#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string message;
};

// One log for the whole process: standard error, a file in the data folder and
// an in-memory capture that tests and the inspector read. Never log tokens,
// passwords or response bodies.
class Log {
 public:
  static void Write(LogLevel level, std::string_view message);
  static void Info(std::string_view message) { Write(LogLevel::Info, message); }
  static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  static void Error(std::string_view message) { Write(LogLevel::Error, message); }

  // Where lines go besides the capture. An empty path closes the file.
  static void SetFile(const std::filesystem::path& path);
  static void SetStderr(bool enabled);
  static void SetStderrLevel(LogLevel minimum);

  static const std::vector<LogEntry>& Captured();
  static std::vector<std::string> LastLines(size_t count);
  // True when some captured message equals text (or contains it, if partial).
  static bool Contains(std::string_view text, bool partial = false);
  static void ClearCapture();

  static const char* LevelName(LogLevel level);
};

// The names the game code uses.
struct Debug {
  static void Log(std::string_view message) { engine::Log::Info(message); }
  static void LogWarning(std::string_view message) { engine::Log::Warning(message); }
  static void LogError(std::string_view message) { engine::Log::Error(message); }
};

}  // namespace engine
