#pragma once
#include <chrono>
#include <functional>
#include <iosfwd>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class World;

struct ScriptArg {
  std::string text;
  bool quoted = false;
};

enum class ScriptStatus { Ok, Failed, Invalid, Quit };

struct ScriptResult {
  ScriptStatus status = ScriptStatus::Ok;
  std::string message;
  static ScriptResult Ok() { return {}; }
  static ScriptResult Fail(std::string m) { return {ScriptStatus::Failed, std::move(m)}; }
  static ScriptResult Invalid(std::string m) { return {ScriptStatus::Invalid, std::move(m)}; }
  static ScriptResult Quit() { return {ScriptStatus::Quit, {}}; }
};

class ScriptRunner;
using ScriptCommand = std::function<ScriptResult(ScriptRunner&, const std::vector<ScriptArg>&)>;

// Runs a headless script against a world on the manual clock at 60 frames a
// second, one command a line, read as it runs (so a program can drive the
// game through a pipe). Exit codes: 0 ran to its end or quit, 1 an until timed
// out or an expect failed, 2 a line that cannot be read or run.
class ScriptRunner {
 public:
  using Json = nlohmann::ordered_json;
  static constexpr double kFrameRate = 60.0;

  explicit ScriptRunner(World& world);

  int Run(std::istream& in, std::ostream& out, std::ostream& err);

  // Commands of later subsystems register here (name → handler).
  static void RegisterCommand(const std::string& name, ScriptCommand command);
  static bool HasCommand(const std::string& name);

  // For command handlers.
  World& world() { return world_; }
  std::ostream& out() { return *out_; }
  int line() const { return line_; }
  void RunFrame();
  void RunFrames(long long n);
  // Game time as the script sees it: frames run ÷ 60.
  double time() const { return static_cast<double>(frames_) / kFrameRate; }
  long long frames() const { return frames_; }
  // Runs a command given as words (for commands that run other commands).
  ScriptResult Execute(const std::vector<ScriptArg>& words);
  // One character as a physical keyboard gives it: a key press (released
  // before the next frame) and the system keyboard's text growing by it.
  // Runs no frame.
  void PressCharacter(const std::string& character);
  // Work that must happen just before the next frame (a key's release).
  void BeforeNextFrame(std::function<void()> work) { beforeNext_.push_back(std::move(work)); }
  // Hook run after every frame (the window draws and takes its events here).
  void SetAfterFrame(std::function<void()> hook) { afterFrame_ = std::move(hook); }

  // A script value: a quoted word is text; anything else must be JSON.
  static std::optional<Json> ParseValue(const ScriptArg& arg);
  static std::optional<double> ParseNumber(const std::string& text);
  // Splits a line into words; a double-quoted word may hold spaces, \" and \\.
  // Returns false with a reason for an unterminated quote.
  static bool Tokenize(const std::string& line, std::vector<ScriptArg>& words, std::string& error);
  // Canvas coordinates of the 1080 × 1920 layout (x from the left, y from
  // the top) to screen pixels (origin bottom left).
  static std::pair<float, float> CanvasToScreen(double x, double y);

 private:
  void RegisterBuiltins();
  void Pace();

  World& world_;
  std::ostream* out_ = nullptr;
  int line_ = 0;
  long long frames_ = 0;
  std::vector<std::function<void()>> beforeNext_;
  std::function<void()> afterFrame_;
  bool pacing_ = false;
  std::chrono::steady_clock::time_point paceRealStart_{};
  double paceGameStart_ = 0;
};

}  // namespace engine
