#pragma once
// A race scene on the manual clock with the real content and player managers
// of the menu (offline edition), a small content sheet and a recording
// game-analytics SDK.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/core/Text.h"
#include "engine/core/TouchScreenKeyboard.h"
#include "engine/platform/RecordingGameAnalytics.h"
#include "game/content/APIManager.h"
#include "game/race/EnemyAI.h"
#include "game/race/GameManager.h"
#include "game/race/PlayerManager.h"
#include "game/race/RaceScene.h"
#include "game/race/TournamentManager.h"
#include "tests/game/ContentTestSupport.h"
#include "tests/support/TestWorld.h"
#include "ui/shell/ShellScenes.h"

namespace race_test {

class RaceTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    content_test::UsePackedAssets();
    engine::Random::InitState(20261223);
    auto recording = std::make_unique<engine::platform::RecordingGameAnalytics>();
    analytics = recording.get();
    engine::platform::GameAnalytics::Set(std::move(recording));
    RegisterShellScenes();  // "Reset", where a race is left to
    RegisterRaceScene();
    api = content_test::MakeApiManager(*world);
    pm = world->CreateGameObject("Player Data")->AddComponent<PlayerManager>();
    Frames(1);
  }
  void TearDown() override {
    GameManager::devShortcutsEnabled = false;
    engine::Settings::Clear();
    WorldTest::TearDown();
  }

  // A fresh game on a fresh data folder, for tables of whole races.
  void Fresh() {
    TearDown();
    SetUp();
  }

  // A subject whose rows are the given sentences (padded to four rows), chosen
  // as if in the developer lists, so every race uses its first row.
  void UseSentences(const std::vector<std::string>& sentences, bool debugList = true) {
    std::vector<std::vector<std::string>> lines{content_test::kHeader};
    for (const auto& s : sentences) lines.push_back(content_test::Row("animals", "cats", s));
    for (size_t i = sentences.size(); i < 4; ++i) lines.push_back(content_test::Row("animals", "cats", "row"));
    lines.push_back(content_test::Row("space", "planets", "mars is red"));
    ASSERT_TRUE(api->SetUpSentenceData(content_test::Sheet(lines), nullptr));
    api->topic = "animals";
    api->subject = "cats";
    api->isDebugListSelected = debugList;
    api->isTopicPicked = !debugList;
  }
  void UseSentence(const std::string& s) { UseSentences({s}); }

  // Loads the race scene; a following race of a tournament skips the
  // players-joining popup.
  GameManager* EnterRace(bool followingRace = true) {
    api->tournamentSetUp = followingRace;
    world->LoadSceneNow("Game_1");
    Frames(1);
    gm = world->FindObjectOfType<GameManager>(true);
    return gm;
  }
  void UntilStarted(double limit = 15) {
    for (int f = 0; f < static_cast<int>(limit * 60) && !gm->started; ++f) Frames(1);
    ASSERT_TRUE(gm->started) << "the race did not start";
  }
  // A race of the given sentence that has started, its racers held still.
  GameManager* StartedRace(const std::string& sentence) {
    UseSentence(sentence);
    EnterRace();
    UntilStarted();
    HoldRacers();
    return gm;
  }

  // The racers stop laying letters (their routines end).
  void HoldRacers() {
    for (const Enemy& e : tm()->enemies) {
      if (e.script) e.script->StopAllCoroutines();
    }
  }
  TournamentManager* tm() const { return TournamentManager::Instance; }
  EnemyAI* racer(size_t i) const { return tm()->enemies[i].script.get(); }

  // One key on the system keyboard, judged in the next frame.
  void Key(const std::string& ch) {
    engine::TouchScreenKeyboard::Type(ch);
    Frames(1);
  }
  void TypeText(const std::string& text) {
    for (const auto& ch : engine::text::CodePoints(text)) Key(ch);
  }
  void Delete() {
    engine::TouchScreenKeyboard::DeleteLast();
    Frames(1);
  }
  // Types what remains and waits for the result to show.
  void FinishRace() {
    auto letters = engine::text::CodePoints(gm->sentence);
    for (size_t i = static_cast<size_t>(gm->letterIndex); i < letters.size(); ++i) Key(letters[i]);
    for (int f = 0; f < 600 && !gm->hasWon; ++f) Frames(1);
    ASSERT_TRUE(gm->hasWon) << "the result did not show";
    Frames(2);  // the XP service's answer
  }
  void Tap() {
    engine::Input::PressPointer();
    Frames(1);
    engine::Input::ReleasePointer();
    Frames(1);
  }
  int CountObjects(const std::string& name) const {
    int n = 0;
    for (const auto& go : world->objects()) {
      if (go->name == name && !go->destroyPending()) ++n;
    }
    return n;
  }

  APIManager* api = nullptr;
  PlayerManager* pm = nullptr;
  GameManager* gm = nullptr;
  engine::platform::RecordingGameAnalytics* analytics = nullptr;
};

}  // namespace race_test
