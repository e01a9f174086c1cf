/*
 * Adds a script command that runs another command in a loop until a value in the inspector's
 * document matches. The arguments are checked in full before the first run, then the loop
 * alternates a look at the value, a look at the time limit and one run through
 * ScriptRunner::Execute.
 */
#include "engine/script/RepeatCommand.h"

#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/script/Inspector.h"
#include "engine/script/ScriptRunner.h"

namespace engine {

namespace {

constexpr const char* kUsage = "usage: repeat COMMAND... until PATH VALUE [SECONDS]";

ScriptResult Repeat(ScriptRunner& r, const std::vector<ScriptArg>& a) {
  // The last unquoted "until" splits the command from its condition, so the
  // repeated command may itself be an `until`.
  size_t split = a.size();
  for (size_t i = a.size(); i-- > 0;) {
    if (!a[i].quoted && a[i].text == "until") {
      split = i;
      break;
    }
  }
  if (split == a.size() || split == 0) return ScriptResult::Invalid(kUsage);
  // Words after the "until": for `tap until /scene "Menu" 5` split is 1 and rest is 5 - 1 - 1 = 3,
  // so a limit was given.
  const size_t rest = a.size() - split - 1;
  if (rest < 2 || rest > 3) return ScriptResult::Invalid(kUsage);
  const std::vector<ScriptArg> command(a.begin(), a.begin() + static_cast<long>(split));
  const std::string path = a[split + 1].text;
  if (path.empty() || path[0] != '/') return ScriptResult::Invalid("PATH must start with '/'");
  auto want = ScriptRunner::ParseValue(a[split + 2]);
  if (!want) return ScriptResult::Invalid("'" + a[split + 2].text + "' is not JSON (quote text: \"Menu\")");
  double limit = 30;
  if (rest == 3) {
    auto v = ScriptRunner::ParseNumber(a[split + 3].text);
    if (!v || *v < 0) return ScriptResult::Invalid("'" + a[split + 3].text + "' is not a number of seconds");
    limit = *v;
  }
  if (command.front().text == "repeat") return ScriptResult::Invalid("repeat cannot repeat itself");
  // Checked up front so that a misspelt command is reported even when the condition already holds.
  if (!ScriptRunner::HasCommand(command.front().text)) {
    return ScriptResult::Invalid("unknown command '" + command.front().text + "'");
  }

  const double start = r.time();
  for (int runs = 0;; ++runs) {
    auto v = Inspector::ValueAt(path);
    if (v && *v == *want) return ScriptResult::Ok();
    // The limit is tested only between runs, so a long command can overshoot it; a limit of 0
    // fails with 0 runs.
    if (r.time() - start >= limit - 1e-9) {
      return ScriptResult::Fail("repeat: " + path + " " + want->dump() + " not reached after " +
                                json::ShortestText(limit) + " s and " + std::to_string(runs) +
                                " runs; actual: " + (v ? v->dump() : "(no such path)"));
    }
    const long long before = r.frames();
    ScriptResult result = r.Execute(command);
    // Quit also leaves here, so a repeated `quit` ends the script.
    if (result.status != ScriptStatus::Ok) return result;
    // A command that takes no time would repeat forever within one frame.
    if (r.frames() == before) r.RunFrame();
  }
}

}  // namespace

void RegisterRepeatCommand() { ScriptRunner::RegisterCommand("repeat", Repeat); }

}  // namespace engine
