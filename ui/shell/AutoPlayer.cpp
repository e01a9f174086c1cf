/*
 * Plays the game unattended by sending script commands to a runner and watching the scene and its
 * components for the effect. Run loops from the menu through the spinner to a boss fight or to
 * races, until enough tournaments are finished. Almost every command is followed by a WaitFor,
 * because its result appears only after more frames have run. A step that fails fills the shared
 * failure result and returns false, and Run then ends with that result.
 */
#include "ui/shell/AutoPlayer.h"

#include <cmath>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/GameObject.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/boss/BossFightManager.h"
#include "game/boss/BossLevelComplete.h"
#include "game/content/APIManager.h"
#include "game/content/TopicSpinner.h"
#include "game/race/GameManager.h"
#include "game/race/PlayerManager.h"
#include "game/race/PodiumBoard.h"
#include "game/race/TournamentManager.h"
#include "ui/shell/HCUIManager.h"
#include "ui/shell/MainMenuUI.h"

using Orvane::Common::UI::HCUIManager;

namespace {

// The game's state is read straight from its components: the inspector builds
// its whole document on every read, far too slow to ask every frame.
engine::World& W() { return *engine::World::current(); }
std::string Scene() { return engine::World::current() ? W().activeScene() : std::string(); }

GameManager* Race() {
  // The Ref goes empty when its race is destroyed, so a reloaded scene leads to a new search;
  // while the race lives, the search is skipped.
  static engine::Ref<GameManager> cached;
  if (Scene() != "Game_1") return nullptr;
  if (!cached) cached = W().FindObjectOfType<GameManager>();
  return cached.get();
}
TopicSpinner* Spinner() {
  static engine::Ref<TopicSpinner> cached;
  if (!cached) cached = W().FindObjectOfType<TopicSpinner>(true);
  return cached.get();
}
HCUIManager* Hc() { return HCUIManager::Instance; }

// Fixed notation keeps the decimal on whole numbers: 60 gives "60.0" and 61.27 gives "61.3".
std::string OneDecimal(double v) {
  std::ostringstream s;
  s.precision(1);
  s << std::fixed << v;
  return s.str();
}
// The menu scene being active is not enough: the Play button must also be interactable, or a click
// sent too early could be lost.
bool MenuReady() {
  if (Scene() != "Menu" || !Hc() || !Hc()->mainMenuUI) return false;
  auto* menu = Hc()->mainMenuUI;
  auto* play = menu->playButton ? menu->playButton->GetComponent<engine::Button>() : nullptr;
  return menu->gameObject()->activeInHierarchy() && play && play->interactable;
}
// The spinner may exist while hidden, so it must also be active in the hierarchy.
bool SpinnerShown() { return Scene() == "Menu" && Spinner() && Spinner()->gameObject()->activeInHierarchy(); }
bool HasWon() { return Race() && Race()->hasWon; }
bool QuestionShown() { return Race() && Race()->popupQuestion && Race()->popupQuestion->activeInHierarchy(); }
int Round() { return TournamentManager::Instance ? TournamentManager::Instance->roundNumber : 0; }

BossFightManager* Boss() { return Scene() == "Boss" ? W().FindObjectOfType<BossFightManager>() : nullptr; }
bool BossWon() { return Boss() && Boss()->isEnemyDead; }

// A boss fight to its result screen: the word in use typed again and again,
// and the tap that a lost fight asks for.
bool PlayBoss(engine::ScriptRunner& runner, double cps, engine::ScriptResult& failure) {
  // The limit is 600 seconds counted in the runner's frames, not on the clock, and it is tested
  // between commands.
  const long long limit = runner.frames() + std::llround(600 * engine::ScriptRunner::kFrameRate);
  for (;;) {
    BossFightManager* m = Boss();
    // A missing manager means the boss scene has been left, which ends the fight just as the
    // result screen does.
    if (!m || (m->bossLevelComplete && m->bossLevelComplete->shown())) return true;
    if (runner.frames() > limit) {
      failure = engine::ScriptResult::Fail("autoplay: the boss fight did not end");
      return false;
    }
    if (m->isTapToMenuActive) {
      failure = runner.Execute({{"tap", false}});
    } else if (m->isEnemyDead || m->isUserDead) {
      // One side is dead but neither the tap prompt nor the result screen is up yet, so time is
      // passed without typing.
      runner.RunFrame();
      continue;
    } else {
      failure = runner.Execute({{"type-sentence", false}, {engine::json::ShortestText(cps), false}});
    }
    if (failure.status != engine::ScriptStatus::Ok) return false;
  }
}

}  // namespace

AutoPlayer::AutoPlayer(engine::ScriptRunner& runner, Options options) : runner_(runner), options_(std::move(options)) {}

void AutoPlayer::Report(const std::string& line) {
  engine::Debug::Log("autoplay: " + line);
  if (options_.report) options_.report(line);
}

// The condition is tested before any frame runs, so one that already holds costs no time, and one
// that comes true on the last allowed frame still succeeds. The timeout is turned into frames: 30
// seconds is 30 times kFrameRate.
bool AutoPlayer::WaitFor(const std::function<bool()>& condition, const std::string& what,
                         engine::ScriptResult& failure) {
  const long long limit = runner_.frames() + std::llround(options_.stepTimeout * engine::ScriptRunner::kFrameRate);
  while (!condition()) {
    if (runner_.frames() >= limit) {
      failure = engine::ScriptResult::Fail("autoplay: " + what + " did not happen within " +
                                           std::to_string(static_cast<int>(options_.stepTimeout)) + " s (scene " +
                                           Scene() + ")");
      return false;
    }
    runner_.RunFrame();
  }
  return true;
}

// Runs one command given as plain words, the first being its name. The list must not be empty,
// because a failure message quotes that first word.
bool AutoPlayer::Do(const std::vector<std::string>& words, engine::ScriptResult& failure) {
  std::vector<engine::ScriptArg> args;
  for (const auto& w : words) args.push_back({w, false});
  engine::ScriptResult r = runner_.Execute(args);
  if (r.status == engine::ScriptStatus::Ok) return true;
  failure = engine::ScriptResult::Fail("autoplay: " + words[0] + ": " + r.message);
  return false;
}

// Must be called while the race scene is still up, since Race() is null elsewhere. The round
// number counts from 0, so round 1 is reported as "race 2/4".
std::string AutoPlayer::RaceLine() {
  GameManager* race = Race();
  if (!race) return "no race";
  int place = race->userPosition;
  double wpm = race->levelWPM;
  if (race->isTutorial) return "warm-up: " + PodiumBoard::PlaceName(place) + " place, " + OneDecimal(wpm) + " WPM";
  std::string topic, subject;
  if (auto* api = APIManager::Instance) {
    topic = api->topic;
    subject = api->subject;
  }
  int points = TournamentManager::Instance ? TournamentManager::Instance->user.points : 0;
  return "race " + std::to_string(Round() + 1) + "/4 " + topic + "/" + subject + ": " + PodiumBoard::PlaceName(place) + " place, " +
         OneDecimal(wpm) + " WPM, " + std::to_string(points) + " points so far";
}

// Plays either one warm-up or a whole tournament, then waits until the race scene is left. A true
// return means that no step failed; the tournament flag tells whether a tournament was completed.
bool AutoPlayer::PlayRaces(bool& tournament, engine::ScriptResult& failure) {
  tournament = false;
  for (;;) {
    if (!WaitFor([] { return Race() && !Race()->hasWon; }, "the next race", failure))
      return false;
    if (!Do({"type-sentence", engine::json::ShortestText(options_.cps)}, failure)) return false;
    if (!WaitFor(HasWon, "the race's result", failure)) return false;
    Report(RaceLine());
    // Read before the tap, which can leave the scene and make Race() null.
    bool warmup = Race()->isTutorial;
    // A tap after the result: the warm-up goes back to the menu, a
    // tournament race opens its question.
    if (!Do({"tap"}, failure)) return false;
    if (warmup) return WaitFor([] { return Scene() != "Game_1"; }, "leaving the warm-up", failure);
    if (!WaitFor(QuestionShown, "the question", failure)) return false;
    // Rounds 0 to 3 are the four races, so 3 is the last. The value is taken before the answer is
    // given, so that nothing the answer sets off can alter it.
    bool last = Round() >= 3;
    if (!Do({"answer", "right"}, failure)) return false;
    if (!last) {
      // The scene reloads for the next race.
      if (!WaitFor([] { return !HasWon(); }, "the next race", failure)) return false;
      continue;
    }
    if (!WaitFor([] { return Race() && Race()->podiumDisplayed; }, "the podium", failure)) return false;
    std::string standings;
    int place = 0;
    std::string me = PlayerManager::Instance ? PlayerManager::Instance->playerData.username : std::string();
    const auto& list = GameManager::finalStandings;
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string& name = list[i].first;
      if (!standings.empty()) standings += ", ";
      standings += (name.empty() ? std::string("You") : name) + " " + std::to_string(list[i].second);
      // The first entry that matches the player's name gives the place, and index 0 becomes place
      // 1. With an empty username and the entries ("", 30) and ("Bot", 20), the text reads "You
      // 30, Bot 20" and the place is 1.
      if (place == 0 && name == me) place = static_cast<int>(i) + 1;
    }
    Report("tournament over: " + (place ? PodiumBoard::PlaceName(place) + " place" : std::string("done")) + " (" + standings + ")");
    runner_.RunFrames(30);
    if (!Do({"tap"}, failure)) return false;
    tournament = true;
    return WaitFor([] { return Scene() != "Game_1"; }, "leaving the tournament", failure);
  }
}

engine::ScriptResult AutoPlayer::Run() {
  engine::ScriptResult failure = engine::ScriptResult::Ok();
  int played = 0;
  // Counts passes through the menu, whatever they lead to. For 2 tournaments the limit is 2 * 4 +
  // 8 = 16, so the seventeenth pass fails.
  int attempts = 0;
  while (played < options_.tournaments) {
    // A warm-up and boss spins come between tournaments; a run that never
    // reaches a tournament is stuck.
    if (++attempts > options_.tournaments * 4 + 8) return engine::ScriptResult::Fail("autoplay: no tournament started");
    if (!WaitFor(MenuReady, "the menu", failure)) return failure;
    if (!Do({"click", "Play"}, failure)) return failure;
    if (!WaitFor([] { return Scene() != "Menu" || SpinnerShown(); }, "the race or the spinner", failure))
      return failure;
    // Still being in the menu means that the wait ended on the spinner; otherwise Play led
    // straight out of the menu.
    if (Scene() == "Menu") {
      if (!WaitFor([] { return Spinner()->imageButBigger && Spinner()->imageButBigger->activeSelf(); },
                   "the spinner's result", failure))
        return failure;
      Report("spinner: " + (APIManager::Instance && !Spinner()->isBoss ? APIManager::Instance->topic
                                                                         : std::string("boss")));
      if (!Do({"click", "Spin Result"}, failure)) return failure;
      if (!WaitFor([] { return Scene() != "Menu"; }, "leaving the menu", failure)) return failure;
      if (Scene() == "Boss") {
        if (!PlayBoss(runner_, options_.cps, failure)) return failure;
        Report(std::string("boss: ") + (BossWon() ? "beaten" : "lost"));
        // The result screen's menu button wakes two seconds after a loss.
        runner_.RunFrames(150);
        if (!Do({"click", "Boss Menu"}, failure)) return failure;
        if (!WaitFor([] { return Scene() == "Menu"; }, "the menu after the boss", failure)) return failure;
        // A boss fight uses up an attempt but does not count as a tournament.
        continue;
      }
      if (Scene() != "Game_1") continue;
    }
    bool tournament = false;
    if (!PlayRaces(tournament, failure)) return failure;
    // A warm-up leaves played unchanged, so the loop returns to the menu and presses Play again.
    if (tournament) ++played;
  }
  // The last tournament ends on leaving the race scene, so the menu may not be ready yet; its
  // level and coin texts are read only once it is.
  if (!WaitFor(MenuReady, "the menu", failure)) return failure;
  auto* menu = Hc()->mainMenuUI;
  Report("menu: " + (menu->levelNumberText ? menu->levelNumberText->text : std::string()) + ", " +
         (menu->coinsText ? menu->coinsText->text : std::string()) + " coins");
  return engine::ScriptResult::Ok();
}
