/*
 * Writes the race's caption once, at Start. The warm-up title appears only when none of four
 * reasons speaks against it: tutorial completed, debug list selected, preference switched off, or
 * a competition running. Otherwise Caption joins the topic and subject held by APIManager.
 */
#include "game/race/TopicSetter.h"

#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Text.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/content/APIManager.h"
#include "game/race/PlayerManager.h"
#include "ui/competition/CompetitionGame.h"

namespace {
std::string Capitalised(const std::string& s) {
  // An empty name has no first character to take.
  if (s.empty()) return s;
  return engine::text::ToUpper(engine::text::At(s, 0)) + engine::text::Substring(s, 1);
}
std::string Bool(bool b) { return b ? "True" : "False"; }
}  // namespace

std::string TopicSetter::Caption(const std::string& topicName, const std::string& subjectName) {
  return "Topic - " + Capitalised(topicName) + ": " + Capitalised(subjectName);
}

void TopicSetter::Start() {
  if (!topic) topic = GetComponent<engine::Text>();
  bool warmupDone = PlayerManager::Instance && PlayerManager::Instance->hasCompletedTutorial;
  bool debugList = APIManager::Instance && APIManager::Instance->isDebugListSelected;
  // A preference that was never saved reads as 1, so the warm-up is on by default.
  bool switchedOff = engine::PlayerPrefs::GetInt("DAILYWARMUP", 1) != 1;
  // A competition race is never the warm-up.
  bool competition = Orvane::Common::UI::CompetitionGame::IsRunning();
  bool warmupNotDue = warmupDone || debugList || switchedOff || competition;
  if (warmupNotDue) {
    engine::Debug::Log("topic has been found and tut/debug is not set: " + Bool(warmupDone) + " " + Bool(debugList));
    if (topic) {
      APIManager* api = APIManager::Instance;
      // Without an APIManager both names are empty and the caption is just "Topic - : ".
      topic->text = Caption(api ? api->topic : "", api ? api->subject : "");
    }
  } else {
    engine::Debug::Log("topic has been found and the warm up is set to: " + Bool(!warmupNotDue));
    if (topic) topic->text = "Warm Up";
  }
}
