#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {
class ScriptRunner;
struct ScriptResult;
}  // namespace engine

// Plays the game from the menu as a child would, through the same clicks and
// keys: Play, the warm-up race, the spinner and its result, four races with
// their questions (answered right), the podium tap, back to the menu. Every
// finished race is reported as one line.
class AutoPlayer {
 public:
  struct Options {
    int tournaments = 1;
    double cps = 5;
    // Where race lines go besides the log (the headless demo prints them).
    std::function<void(const std::string&)> report;
    // Game seconds one step may wait before the run counts as stuck.
    double stepTimeout = 120;
  };

  // Where the `autoplay` command sends race lines besides the log (the
  // headless demo prints them); process-wide, like the log itself.
  static inline std::function<void(const std::string&)> reporter;

  explicit AutoPlayer(engine::ScriptRunner& runner, Options options);
  engine::ScriptResult Run();

  // The line for one finished race, e.g.
  // "race 2/4 animals/cats: place 1, 31 WPM, 9 points (total 15)".
  static std::string RaceLine();

 private:
  bool WaitFor(const std::function<bool()>& condition, const std::string& what, engine::ScriptResult& failure);
  bool Do(const std::vector<std::string>& words, engine::ScriptResult& failure);
  void Report(const std::string& line);
  // One race after another until the warm-up or the tournament is over;
  // true when a whole tournament was played.
  bool PlayRaces(bool& tournament, engine::ScriptResult& failure);

  engine::ScriptRunner& runner_;
  Options options_;
};
