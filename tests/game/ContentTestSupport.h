#pragma once
// Small content sheets and an offline content manager for the game's tests.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "game/content/APIManager.h"
#include "ui/shell/HCUIManager.h"

namespace content_test {

// Lines joined with "\n" and fields with tabs; no line break at the end.
inline std::string Sheet(const std::vector<std::vector<std::string>>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) text += '\n';
    for (size_t j = 0; j < lines[i].size(); ++j) text += (j ? "\t" : "") + lines[i][j];
  }
  return text;
}

inline const std::vector<std::string> kHeader = {"topic",   "subject", "sentence", "question",      "answerA",
                                                 "answerB", "answerC", "answerD",  "correctAnswer", "bossWords"};

// One row in the standard column order; the sentence names its place.
inline std::vector<std::string> Row(const std::string& topic, const std::string& subject, const std::string& sentence,
                                    const std::string& bossWords = "") {
  return {topic, subject, sentence, "Q " + sentence, "a", "b", "c", "d", "A", bossWords};
}

// The packed data folder of the repository, as the game finds it.
inline void UsePackedAssets() {
  engine::Settings::LoadText(std::string(R"({"assets":{"dataDir":")") + GLYPHDASH_SOURCE_DIR + R"(/assets/data"}})");
}

// A content manager that loads nothing by itself (isTesting) in the given edition.
inline APIManager* MakeApiManager(engine::World& world, bool offline = true) {
  Orvane::Common::UI::HCUIManager::IsOfflineVersion = offline;
  auto* go = world.CreateGameObject("API Manager");
  auto* api = go->AddComponent<APIManager>();
  api->isTesting = true;
  return api;
}

}  // namespace content_test
