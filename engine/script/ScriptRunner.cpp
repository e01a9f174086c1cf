/*
 * Drives a world from a text script: each line is split into words, the first word picks a handler
 * from a static command table, and the handler's result lets the loop go on or ends it with an
 * exit code. Handlers change input or world state and then call RunFrame, which alone advances the
 * frame count. Game time is derived from that count, so commands that run no frame take no game
 * time. While web requests are in flight, frames are also held back to the real clock.
 */
#include "engine/script/ScriptRunner.h"

#include <cmath>
#include <iostream>
#include <sstream>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Json.h"
#include "engine/core/Text.h"
#include "engine/core/TouchScreenKeyboard.h"
#include "engine/core/WallClock.h"
#include "engine/core/World.h"
#include "engine/script/Inspector.h"
#include "engine/script/RepeatCommand.h"
#include "engine/web/WebSystem.h"

namespace engine {

namespace {
// A function-local static, built on first use, so a command can be registered before any runner
// exists. All runners share the table.
std::map<std::string, ScriptCommand>& Commands() {
  static std::map<std::string, ScriptCommand> commands;
  return commands;
}

std::string Quote(const std::string& s) { return nlohmann::json(s).dump(); }

std::string Show(const std::optional<nlohmann::ordered_json>& v) { return v ? v->dump() : "(no such path)"; }

// Checks only the argument count, both bounds inclusive; an Ok result means the handler may index
// its arguments up to min.
ScriptResult NeedArgs(const std::vector<ScriptArg>& a, size_t min, size_t max, const char* usage) {
  if (a.size() < min || a.size() > max) return ScriptResult::Invalid(std::string("usage: ") + usage);
  return ScriptResult::Ok();
}

bool IsOk(const ScriptResult& r) { return r.status == ScriptStatus::Ok; }
}  // namespace

ScriptRunner::ScriptRunner(World& world) : world_(world) {
  // Takes up the world's own clock, so a world already at 2 s starts at frame 120 and the first
  // StepTo goes forward rather than back towards zero.
  frames_ = std::llround(world.time() * kFrameRate);
  // Runs for each runner and overwrites table entries, so a handler registered earlier under a
  // built-in name is replaced here.
  RegisterBuiltins();
}

void ScriptRunner::RegisterCommand(const std::string& name, ScriptCommand command) {
  Commands()[name] = std::move(command);
}

bool ScriptRunner::HasCommand(const std::string& name) { return Commands().count(name) > 0; }

// Splits on spaces, tabs and carriage returns, which also drops the end of a CRLF line. A quote
// has meaning only at the start of a word: ab"c d" gives the two words ab"c and d". The closing
// quote ends its word, so "a"b also gives two. The quoted flag must survive, because ParseValue
// and `repeat` treat quoted words differently.
bool ScriptRunner::Tokenize(const std::string& line, std::vector<ScriptArg>& words, std::string& error) {
  words.clear();
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // Reached only where a word would begin, so a#b stays one word.
    if (c == '#') break;
    ScriptArg arg;
    if (c == '"') {
      arg.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i];
        if (d == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
          arg.text += line[i + 1];
          i += 2;
          continue;
        }
        if (d == '"') {
          closed = true;
          ++i;
          break;
        }
        arg.text += d;
        ++i;
      }
      if (!closed) {
        error = "unterminated quote";
        return false;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') arg.text += line[i++];
    }
    words.push_back(std::move(arg));
  }
  return true;
}

std::optional<ScriptRunner::Json> ScriptRunner::ParseValue(const ScriptArg& arg) {
  if (arg.quoted) return Json(arg.text);
  // With exceptions turned off, bad JSON comes back as a discarded value instead of a throw, and
  // an unquoted Menu ends up as nullopt.
  Json j = Json::parse(arg.text, nullptr, false);
  if (j.is_discarded()) return std::nullopt;
  return j;
}

std::optional<double> ScriptRunner::ParseNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  // The whole text must be consumed, so "5s" is refused, and so are "nan", "inf" and values too
  // large for a double.
  if (!end || *end != '\0' || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::pair<float, float> ScriptRunner::CanvasToScreen(double x, double y) {
  // Each axis scales on its own and y is flipped. On a 540 × 960 screen the canvas point (540,
  // 480) becomes x = 270 and y = 960 - 240 = 720.
  double sx = x * Screen::width() / 1080.0;
  double sy = Screen::height() - y * Screen::height() / 1920.0;
  return {static_cast<float>(sx), static_cast<float>(sy)};
}

void ScriptRunner::Pace() {
  // While a request is in flight, game time must not outrun the real clock,
  // or a real server's answer would seem to take no game time at all.
  if (WebSystem::InFlightCount() == 0) {
    // Forgets the anchor, so the next request starts a new stretch and is not measured from an old
    // one.
    pacing_ = false;
    return;
  }
  auto now = std::chrono::steady_clock::now();
  if (!pacing_) {
    pacing_ = true;
    paceRealStart_ = now;
    paceGameStart_ = time();
  }
  // The deadline is the end of the frame about to run, counted from the anchor and not from the
  // last frame. Sleep errors therefore do not add up, and after a slow frame the following ones
  // run without sleeping until they have caught up.
  auto due = paceRealStart_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(time() + 1.0 / kFrameRate - paceGameStart_));
  if (due > now) std::this_thread::sleep_until(due);
}

void ScriptRunner::RunFrame() {
  // The list is taken out before it runs, so work that queues more work adds to the next frame's
  // list and does not change the vector being looped over.
  auto before = std::move(beforeNext_);
  beforeNext_.clear();
  for (auto& w : before) w();
  Pace();
  // Counted before the step, because time() must already give the new frame's time when the world
  // moves to it.
  ++frames_;
  world_.StepTo(time());
  if (afterFrame_) afterFrame_();
}

void ScriptRunner::RunFrames(long long n) {
  for (long long i = 0; i < n; ++i) RunFrame();
}

// Also the entry for commands that run other commands. It does not print the message of a failed
// result: that is left to the caller, and Run adds the line number. No words count as success.
ScriptResult ScriptRunner::Execute(const std::vector<ScriptArg>& words) {
  if (words.empty()) return ScriptResult::Ok();
  auto it = Commands().find(words[0].text);
  if (it == Commands().end()) return ScriptResult::Invalid("unknown command '" + words[0].text + "'");
  std::vector<ScriptArg> args(words.begin() + 1, words.end());
  return it->second(*this, args);
}

int ScriptRunner::Run(std::istream& in, std::ostream& out, std::ostream& err) {
  // out() dereferences this pointer, so it has to be set before a command such as `dump` executes.
  out_ = &out;
  std::string text;
  line_ = 0;
  while (std::getline(in, text)) {
    ++line_;
    std::vector<ScriptArg> words;
    std::string error;
    if (!Tokenize(text, words, error)) {
      err << "script line " << line_ << ": " << error << '\n';
      return 2;
    }
    if (words.empty()) continue;
    ScriptResult r = Execute(words);
    switch (r.status) {
      case ScriptStatus::Ok: break;
      case ScriptStatus::Quit: return 0;
      case ScriptStatus::Failed: err << "script line " << line_ << ": " << r.message << '\n'; return 1;
      case ScriptStatus::Invalid: err << "script line " << line_ << ": " << r.message << '\n'; return 2;
    }
  }
  // getline stops the loop at the end of input and on a read error alike; only the latter sets
  // bad(), and it must not pass for a script that ran to its end.
  if (in.bad()) {
    err << "script: cannot read line " << (line_ + 1) << '\n';
    return 2;
  }
  return 0;
}

// ---- built-in commands --------------------------------------------------------

namespace {

// Leaves out untouched on failure. Zero is accepted.
ScriptResult Seconds(const ScriptArg& a, double& out) {
  auto v = ScriptRunner::ParseNumber(a.text);
  if (!v || *v < 0) return ScriptResult::Invalid("'" + a.text + "' is not a number of seconds");
  out = *v;
  return ScriptResult::Ok();
}

// Takes no coordinates or both. Without them the pointer goes to (540, 960), the middle of the
// 1080 × 1920 layout. The position is set here, before the caller presses, so the press happens at
// the new place.
ScriptResult PointerArgs(const std::vector<ScriptArg>& a, const char* usage) {
  if (a.size() != 0 && a.size() != 2) return ScriptResult::Invalid(std::string("usage: ") + usage);
  double x = 540, y = 960;
  if (a.size() == 2) {
    auto px = ScriptRunner::ParseNumber(a[0].text), py = ScriptRunner::ParseNumber(a[1].text);
    if (!px || !py) return ScriptResult::Invalid("coordinates must be numbers");
    x = *px;
    y = *py;
  }
  auto [sx, sy] = ScriptRunner::CanvasToScreen(x, y);
  Input::SetPointerPosition({sx, sy});
  return ScriptResult::Ok();
}

}  // namespace

void ScriptRunner::PressCharacter(const std::string& ch) {
  KeyCode key = Input::KeyForCharacter(ch);
  if (key != KeyCode::None) {
    Input::PressKey(key);
    BeforeNextFrame([key] { Input::ReleaseKey(key); });
  }
  // Sent even when the character has no key of its own, so such text still arrives.
  Input::AddInputString(ch);
  TouchScreenKeyboard::Type(ch);
}

void ScriptRunner::RegisterBuiltins() {
  RegisterCommand("wait", [](ScriptRunner& r, const std::vector<ScriptArg>& a) {
    if (auto u = NeedArgs(a, 1, 1, "wait SECONDS"); !IsOk(u)) return u;
    double s = 0;
    if (auto e = Seconds(a[0], s); !IsOk(e)) return e;
    // Rounds to whole frames: 0.5 s is 30 frames, 0.01 s is 0.6 and becomes 1, and 0.005 s is 0.3
    // and runs none.
    r.RunFrames(std::llround(s * kFrameRate));
    return ScriptResult::Ok();
  });

  RegisterCommand("until", [](ScriptRunner& r, const std::vector<ScriptArg>& a) {
    if (auto u = NeedArgs(a, 2, 3, "until PATH VALUE [SECONDS]"); !IsOk(u)) return u;
    if (a[0].text.empty() || a[0].text[0] != '/') return ScriptResult::Invalid("PATH must start with '/'");
    auto want = ParseValue(a[1]);
    if (!want) return ScriptResult::Invalid("'" + a[1].text + "' is not JSON (quote text: \"Menu\")");
    double limit = 30;
    if (a.size() == 3) {
      if (auto e = Seconds(a[2], limit); !IsOk(e)) return e;
    }
    double start = r.time();
    for (;;) {
      auto v = Inspector::ValueAt(a[0].text);
      // Tested before the limit and before any frame, so a value that already matches costs no
      // game time. Numbers compare by value, so 1 matches 1.0.
      if (v && *v == *want) return ScriptResult::Ok();
      // The small tolerance keeps rounding in the division by 60 from costing one more frame at
      // the limit.
      if (r.time() - start >= limit - 1e-9)
        return ScriptResult::Fail("until " + a[0].text + " " + want->dump() + " timed out after " +
                                  json::ShortestText(limit) + " s; actual: " + Show(v));
      r.RunFrame();
    }
  });

  RegisterCommand("expect", [](ScriptRunner&, const std::vector<ScriptArg>& a) {
    if (auto u = NeedArgs(a, 2, 2, "expect PATH VALUE"); !IsOk(u)) return u;
    if (a[0].text.empty() || a[0].text[0] != '/') return ScriptResult::Invalid("PATH must start with '/'");
    auto want = ParseValue(a[1]);
    if (!want) return ScriptResult::Invalid("'" + a[1].text + "' is not JSON (quote text: \"Menu\")");
    // Looks once and runs no frame; a script that has to wait for the value uses `until`.
    auto v = Inspector::ValueAt(a[0].text);
    if (v && *v == *want) return ScriptResult::Ok();
    return ScriptResult::Fail("expect " + a[0].text + " " + want->dump() + " failed; actual: " + Show(v));
  });

  RegisterCommand("dump", [](ScriptRunner& r, const std::vector<ScriptArg>& a) {
    if (auto u = NeedArgs(a, 0, 0, "dump"); !IsOk(u)) return u;
    r.out() << Inspector::Snapshot().dump() << '\n';
    // Flushed at once, so a program driving the game through a pipe can read the answer before it
    // sends its next line.
    r.out().flush();
    return ScriptResult::Ok();
  });

  RegisterCommand("type", [](ScriptRunner& r, const std::vector<ScriptArg>& a) {
    if (auto u = NeedArgs(a, 1, 2, "type TEXT [CPS]"); !IsOk(u)) return u;
    double cps = 10;
    if (a.size() == 2) {
      auto v = ParseNumber(a[1].text);
      if (!v || *v <= 0) return ScriptResult::Invalid("CPS must be a positive number");
      cps = *v;
    }
    auto chars = text::CodePoints(a[0].text);
    long long nextFree = 0;  // frames since the start before which no key may come
    long long startFrames = r.frames();
    for (size_t k = 0; k < chars.size(); ++k) {
      // At the default 10 a second, characters fall due at frames 0, 6, 12 and so on, each counted
      // from the start so that rounding does not build up. At 100 a second the third is due at
      // frame 1, but nextFree is already 2, which holds the rate to one character a frame.
      long long due = std::max(nextFree, std::llround(static_cast<double>(k) * kFrameRate / cps));
      while (r.frames() - startFrames < due) r.RunFrame();
      r.PressCharacter(chars[k]);
      r.RunFrame();
      nextFree = r.frames() - startFrames;
    }
    if (!chars.empty()) r.RunFrame();  // the last key's release
    return ScriptResult::Ok();
  });

  RegisterCommand("paste", [](ScriptRunner& r, const std::vector<ScriptArg>& a) {
    if (auto u = NeedArgs(a, 1, 1, "paste TEXT"); !IsOk(u)) return u;
    // The whole text goes in as one piece within one frame, without key presses.
    Input::AddInputString(a[0].text);
    TouchScreenKeyboard::Type(a[0].text);
    r.RunFrame();
    return ScriptResult::Ok();
  });

  RegisterCommand("delete", [](ScriptRunner& r, const std::vector<ScriptArg>& a) {
    if (auto u = NeedArgs(a, 0, 0, "delete"); !IsOk(u)) return u;
    Input::PressKey(KeyCode::Backspace);
    r.BeforeNextFrame([] { Input::ReleaseKey(KeyCode::Backspace); });
    TouchScreenKeyboard::DeleteLast();
    r.RunFrame();
    return ScriptResult::Ok();
  });

  RegisterCommand("key", [](ScriptRunner& r, const std::vector<ScriptArg>& a) {
    if (auto u = NeedArgs(a, 1, 1, "key NAME"); !IsOk(u)) return u;
    auto key = Input::KeyFromName(a[0].text);
    if (!key) return ScriptResult::Invalid("unknown key '" + a[0].text + "'");
    Input::PressKey(*key);
    // The frame between press and release lets the world step once with the key held; the second
    // frame steps with it released.
    r.RunFrame();
    Input::ReleaseKey(*key);
    r.RunFrame();
    return ScriptResult::Ok();
  });

  RegisterCommand("tap", [](ScriptRunner& r, const std::vector<ScriptArg>& a) {
    if (auto e = PointerArgs(a, "tap [X Y]"); !IsOk(e)) return e;
    Input::PressPointer();
    r.RunFrame();
    Input::ReleasePointer();
    r.RunFrame();
    return ScriptResult::Ok();
  });

  RegisterCommand("press", [](ScriptRunner& r, const std::vector<ScriptArg>& a) {
    if (auto e = PointerArgs(a, "press [X Y]"); !IsOk(e)) return e;
    // Leaves the pointer down, so later lines run with it held until a `release`.
    Input::PressPointer();
    r.RunFrame();
    return ScriptResult::Ok();
  });

  RegisterCommand("release", [](ScriptRunner& r, const std::vector<ScriptArg>& a) {
    if (auto u = NeedArgs(a, 0, 0, "release"); !IsOk(u)) return u;
    Input::ReleasePointer();
    r.RunFrame();
    return ScriptResult::Ok();
  });

  RegisterCommand("load", [](ScriptRunner& r, const std::vector<ScriptArg>& a) {
    if (auto u = NeedArgs(a, 1, 1, "load SCENE"); !IsOk(u)) return u;
    if (!World::HasScene(a[0].text)) return ScriptResult::Invalid("unknown scene " + Quote(a[0].text));
    r.world().LoadScene(a[0].text);
    return ScriptResult::Ok();
  });

  RegisterCommand("clock", [](ScriptRunner&, const std::vector<ScriptArg>& a) {
    if (auto u = NeedArgs(a, 1, 1, "clock +SECONDS"); !IsOk(u)) return u;
    if (a[0].text.empty() || a[0].text[0] != '+') return ScriptResult::Invalid("usage: clock +SECONDS");
    // Parsed without the plus sign, so "+-5" reads as -5 and is refused: the clock jumps only
    // forwards.
    auto v = ParseNumber(a[0].text.substr(1));
    if (!v || *v < 0) return ScriptResult::Invalid("'" + a[0].text + "' is not +SECONDS");
    WallClock::Jump(*v);
    return ScriptResult::Ok();
  });

  // The app losing or regaining focus, as a phone's app switcher or a
  // desktop window gives it. Runs no frame: what the components do about it
  // happens within the command, on the clock as it stands.
  RegisterCommand("focus", [](ScriptRunner&, const std::vector<ScriptArg>& a) {
    if (auto u = NeedArgs(a, 1, 1, "focus lost|gained"); !IsOk(u)) return u;
    if (a[0].text != "lost" && a[0].text != "gained") return ScriptResult::Invalid("usage: focus lost|gained");
    Application::SetFocus(a[0].text == "gained");
    return ScriptResult::Ok();
  });

  RegisterCommand("quit", [](ScriptRunner&, const std::vector<ScriptArg>& a) {
    if (auto u = NeedArgs(a, 0, 0, "quit"); !IsOk(u)) return u;
    return ScriptResult::Quit();
  });

  // This handler lives in its own source file and enters the table only through this call.
  RegisterRepeatCommand();
}

}  // namespace engine
