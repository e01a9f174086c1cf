#pragma once
// The boss scene on the manual clock with the real content and player
// managers (offline edition), a one-topic content sheet whose boss words a
// test chooses, and a recording game-analytics SDK.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/core/Text.h"
#include "engine/core/TouchScreenKeyboard.h"
#include "engine/platform/RecordingGameAnalytics.h"
#include "game/boss/BossFightManager.h"
#include "game/content/APIManager.h"
#include "game/race/PlayerManager.h"
#include "tests/game/ContentTestSupport.h"
#include "tests/support/TestWorld.h"
#include "ui/shell/ShellScenes.h"

namespace boss_test {

class BossTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    content_test::UsePackedAssets();
    engine::Random::InitState(20261223);
    auto recording = std::make_unique<engine::platform::RecordingGameAnalytics>();
    analytics = recording.get();
    engine::platform::GameAnalytics::Set(std::move(recording));
    RegisterShellScenes();
    api = content_test::MakeApiManager(*world);
    pm = world->CreateGameObject("Player Data")->AddComponent<PlayerManager>();
    Frames(1);
  }
  void TearDown() override {
    engine::Settings::Clear();
    WorldTest::TearDown();
  }

  // A fresh game on a fresh data folder, for tables of whole fights.
  void Fresh() {
    TearDown();
    SetUp();
  }

  // One topic, "weather", with these boss words (comma separated).
  void UseBossWords(const std::string& words) {
    std::vector<std::vector<std::string>> lines{content_test::kHeader};
    lines.push_back(content_test::Row("weather", "clouds", "clouds are made of water", words));
    ASSERT_TRUE(api->SetUpSentenceData(content_test::Sheet(lines), nullptr));
  }

  // Loads "Boss" and lets it set up; with `still`, the boss never attacks on
  // its own (the rules are then driven by hand).
  BossFightManager* EnterBoss(bool still = false) {
    world->LoadSceneNow("Boss");
    if (still) {
      m = world->FindObjectOfType<BossFightManager>(true);
      m->bossAnimator = nullptr;
    }
    Frames(1);
    m = world->FindObjectOfType<BossFightManager>(true);
    return m;
  }

  void Key(const std::string& ch) {
    engine::TouchScreenKeyboard::Type(ch);
    Frames(1);
  }
  // Types the rest of the word in use.
  void TypeWord() {
    auto letters = engine::text::CodePoints(m->currentSentence);
    for (size_t i = static_cast<size_t>(m->letterIndex); i < letters.size(); ++i) Key(letters[i]);
  }
  void Tap() {
    engine::Input::PressPointer();
    Frames(1);
    engine::Input::ReleasePointer();
    Frames(1);
  }
  template <class F>
  bool FramesUntil(F condition, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && !condition(); ++i) Frames(1);
    return condition();
  }
  std::vector<std::string> HeartNames() const {
    std::vector<std::string> names;
    for (const auto& h : m->hearts) names.push_back(BossFightManager::HeartName(h.currentHeart));
    return names;
  }

  APIManager* api = nullptr;
  PlayerManager* pm = nullptr;
  BossFightManager* m = nullptr;
  engine::platform::RecordingGameAnalytics* analytics = nullptr;
};

}  // namespace boss_test
