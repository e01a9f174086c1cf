#pragma once
// The app shell on the manual clock: the menu scene (with its app controller)
// in the offline edition, on a data folder holding the packed editor data and
// a small content sheet of six topics, and clicks through the event system.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Input.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "game/race/RaceScene.h"
#include "tests/game/ContentTestSupport.h"
#include "tests/support/TestWorld.h"
#include "ui/shell/HCUIManager.h"
#include "ui/shell/ShellScenes.h"

namespace shell_test {

inline std::string SixTopicSheet() {
  std::vector<std::vector<std::string>> lines{content_test::kHeader};
  for (const char* topic : {"animals", "space", "oceans", "dinosaurs", "weather", "inventions"}) {
    for (int r = 0; r < 4; ++r) {
      lines.push_back(content_test::Row(topic, "basics", std::string(topic) + " row " + std::to_string(r), "cat,dog"));
    }
  }
  return content_test::Sheet(lines);
}

class ShellTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    assets = testing_support::MakeTempDir("assets");
    for (const auto& entry : std::filesystem::directory_iterator(std::string(GLYPHDASH_SOURCE_DIR) + "/assets/data")) {
      if (entry.path().extension() == ".json") std::filesystem::copy_file(entry.path(), assets / entry.path().filename());
    }
    std::ofstream(assets / "offline-sheet.tsv") << SixTopicSheet();
    // The game's settings, with this data folder and no analytics service
    // (events are only logged).
    std::ifstream file(std::string(GLYPHDASH_SOURCE_DIR) + "/assets/settings.json");
    auto settings = nlohmann::ordered_json::parse(file);
    settings["assets"]["dataDir"] = assets.string();
    settings["analytics"]["serviceUrl"] = "";
    engine::Settings::LoadText(settings.dump());
    RegisterShellScenes();
    RegisterRaceScene();
    Offline();
  }
  void TearDown() override {
    engine::Settings::Clear();
    WorldTest::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(assets, ec);
  }
  // Every new World clears the build flag; the offline edition sets it again.
  void Offline() { Orvane::Common::UI::HCUIManager::IsOfflineVersion = true; }

  void EnterMenu() {
    world->LoadSceneNow("Menu");
    Frames(2);
  }

  // A press and a release on the named control, through the event system.
  bool Click(const std::string& name) {
    auto found = engine::EventSystem::FindClickable(name);
    if (!found.target) {
      ADD_FAILURE() << "click " << name << ": " << found.problem;
      return false;
    }
    engine::Input::SetPointerPosition(found.screenPosition);
    engine::Input::PressPointer();
    Frames(1);
    engine::Input::ReleasePointer();
    Frames(1);
    return true;
  }

  // Runs frames until the condition holds (at most `seconds` of game time).
  template <class F>
  bool FramesUntil(F condition, double seconds = 30) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && !condition(); ++i) Frames(1);
    return condition();
  }

  Orvane::Common::UI::HCUIManager* hc() const { return Orvane::Common::UI::HCUIManager::Instance; }

  std::filesystem::path assets;
};

}  // namespace shell_test
