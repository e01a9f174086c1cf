/*
 * Adds two script commands, one that answers the shown question and one that plays by itself. Both
 * check their arguments first and return Invalid before touching the game; after that, answer
 * presses a button by running the click command, while autoplay hands its options to an AutoPlayer
 * and returns that run's result.
 */
#include "ui/shell/ShellCommands.h"

#include "engine/core/World.h"
#include "engine/script/ScriptRunner.h"
#include "game/content/PopupQA.h"
#include "ui/shell/AutoPlayer.h"

namespace {

using engine::ScriptArg;
using engine::ScriptResult;
using engine::ScriptRunner;

ScriptResult Answer(ScriptRunner& r, const std::vector<ScriptArg>& a) {
  const char* usage = "usage: answer A|B|C|D|right|wrong";
  if (a.size() != 1) return ScriptResult::Invalid(usage);
  const std::string& which = a[0].text;
  int index = -1;
  // Letters become 0 to 3, so "C" gives 2; "right" and "wrong" leave -1 until the popup is known.
  if (which.size() == 1 && which[0] >= 'A' && which[0] <= 'D') index = which[0] - 'A';
  else if (which != "right" && which != "wrong") return ScriptResult::Invalid(usage);
  auto* popup = r.world().FindObjectOfType<PopupQA>();
  if (!popup) return ScriptResult::Fail("answer: no question is shown");
  if (index < 0) {
    int right = popup->RightButtonIndex();
    if (right < 0) return ScriptResult::Fail("answer: no button sends this question's right answer");
    // A wrong answer is the button after the right one, wrapping round: right 3 gives (3 + 1) % 4
    // = 0.
    index = which == "right" ? right : (right + 1) % 4;
  }
  // Pressed through the UI, as a player presses it.
  return r.Execute({ScriptArg{"click", false}, ScriptArg{PopupQA::kButtonNames[index], true}});
}

ScriptResult Autoplay(ScriptRunner& r, const std::vector<ScriptArg>& a) {
  const char* usage = "usage: autoplay [TOURNAMENTS] [CPS]";
  if (a.size() > 2) return ScriptResult::Invalid(usage);
  AutoPlayer::Options options;
  if (!a.empty()) {
    auto n = ScriptRunner::ParseNumber(a[0].text);
    // Comparing with the truncated value refuses fractions: 2.5 becomes 2 and differs.
    if (!n || *n < 1 || *n != static_cast<int>(*n)) return ScriptResult::Invalid("TOURNAMENTS must be a whole number of at least 1");
    options.tournaments = static_cast<int>(*n);
  }
  if (a.size() == 2) {
    auto cps = ScriptRunner::ParseNumber(a[1].text);
    if (!cps || *cps <= 0) return ScriptResult::Invalid("CPS must be a positive number");
    options.cps = *cps;
  }
  options.report = AutoPlayer::reporter;
  return AutoPlayer(r, options).Run();
}

}  // namespace

void RegisterShellCommands() {
  ScriptRunner::RegisterCommand("answer", Answer);
  ScriptRunner::RegisterCommand("autoplay", Autoplay);
}
