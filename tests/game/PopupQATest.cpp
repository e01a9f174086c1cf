// The question after a tournament race: the answer is judged, XP and coins
// follow, and only the first answer counts.
#include <gtest/gtest.h>

#include "common/persistence/PrefsManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/content/APIManager.h"
#include "game/content/PopupQA.h"
#include "game/race/PlayerManager.h"
#include "tests/game/ShellTestSupport.h"
#include "ui/economy/Config.h"
#include "ui/shell/UiKit.h"

namespace {

using Orvane::Common::PersistentStorage::PrefsManager;

// Puts a one-row sheet, a player and the reward tables in place before the popup, which takes its
// question from the chosen topic and subject. The pointers belong to the current world and are set
// again by another SetUp.
class PopupQATest : public shell_test::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    api = content_test::MakeApiManager(*world);
    std::vector<std::vector<std::string>> lines{content_test::kHeader};
    // The "B" names the second of the four answers, "purr", which is button index 1.
    lines.push_back({"animals", "cats", "cats purr when they are happy", "What do cats do when happy?", "bark", "purr",
                     "fly", "swim", "B", ""});
    ASSERT_TRUE(api->SetUpSentenceData(content_test::Sheet(lines), nullptr));
    api->topic = "animals";
    api->subject = "cats";
    pm = world->CreateGameObject("Player Data")->AddComponent<PlayerManager>();
    auto* controller = world->CreateGameObject("Config");
    config = controller->AddComponent<Orvane::Common::UI::Config>();
    config->LoadConfig();  // the packed reward tables
    auto* canvas = uikit::MakeCanvas(*world, "Race UI", 5)->gameObject();
    popup = PopupQA::Create(canvas->transform());
    // This frame lets the player manager read its files while the question is not yet switched on;
    // XP needs a manager that is ready.
    Frames(1);
    popup->gameObject()->SetActive(true);
    Frames(1);
  }

  // The scoring bodies of answered questions.
  static std::vector<std::string> QuestionRequests() {
    // Looks for the quoted key in the recorded bodies, so other requests to the service are not
    // counted.
    std::vector<std::string> out;
    for (const auto& body : APIManager::RecentRequests()) {
      if (body.find("\"endOfQuestion\"") != std::string::npos) out.push_back(body);
    }
    return out;
  }

  // Taken from the loaded tables, so the expected coins follow the packed data when it changes.
  int Reward(const char* key) { return Orvane::Common::UI::Config::GameConfig()["question_reward"][key].get<int>(); }

  APIManager* api = nullptr;
  PlayerManager* pm = nullptr;
  Orvane::Common::UI::Config* config = nullptr;
  PopupQA* popup = nullptr;
};

TEST_F(PopupQATest, ShowsTheRowsQuestionAndItsFourAnswers) {
  EXPECT_EQ(popup->questionTMP->text, "What do cats do when happy?");
  ASSERT_EQ(popup->answerButtons.size(), 4u);
  const char* answers[] = {"bark", "purr", "fly", "swim"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(popup->answerButtons[i]->gameObject()->name, PopupQA::kButtonNames[i]);
    EXPECT_EQ(popup->answerButtons[i]->label()->text, answers[i]);
  }
  EXPECT_EQ(popup->RightButtonIndex(), 1);
}

// Covers a right answer followed by a wrong one, a wrong one followed by the right one, and the
// same button twice. The first press decides: 10 XP if right, 3 if wrong.
TEST_F(PopupQATest, AnAnswerScoresOnceAndASecondPressChangesNothing) {
  struct Case {
    const char* first;
    const char* second;
    bool right;
    int xp;
  } cases[] = {
      {"Answer B", "Answer A", true, 10}, {"Answer C", "Answer B", false, 3}, {"Answer B", "Answer B", true, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " then " + c.second);
    SetUp();
    int coinsBefore = PrefsManager::Coins();
    // The record of requests is static and may hold those of an earlier case, so the test compares
    // the growth and not the total.
    size_t requestsBefore = QuestionRequests().size();
    ASSERT_TRUE(Click(c.first));
    Frames(3);  // the XP answer comes on the main loop
    EXPECT_EQ(pm->playerData.xp, c.xp);
    EXPECT_EQ(popup->correct->activeSelf(), c.right);
    EXPECT_EQ(popup->wrong->activeSelf(), !c.right);
    int coins = c.right ? Reward("correct") : Reward("wrong");
    EXPECT_EQ(PrefsManager::Coins(), coinsBefore + coins);
    ASSERT_EQ(QuestionRequests().size(), requestsBefore + 1);
    EXPECT_NE(QuestionRequests().back().find(c.right ? "\"is_correct_answer\":true" : "\"is_correct_answer\":false"),
              std::string::npos);

    // A second press, a double tap or a press during the animation.
    ASSERT_TRUE(Click(c.second));
    // Goes past the buttons to the two methods, by letter and by verdict. After a wrong first
    // answer both would pay the higher reward if they were not held back.
    popup->AnswerQuestion("B");
    popup->Answer(true);
    // Gives a late XP answer or request the time to turn up before the same values are checked
    // again.
    Frames(3);
    EXPECT_EQ(pm->playerData.xp, c.xp);
    EXPECT_EQ(PrefsManager::Coins(), coinsBefore + coins);
    EXPECT_EQ(QuestionRequests().size(), requestsBefore + 1);
    EXPECT_EQ(popup->correct->activeSelf(), c.right) << "the other note never shows";
    EXPECT_EQ(popup->wrong->activeSelf(), !c.right);
    // Ends the case's world so that the next one begins with an open question and no XP. An ASSERT
    // that fails leaves the test above this line, and the fixture's own TearDown then does the
    // work.
    TearDown();
  }
  SetUp();  // the fixture's own TearDown follows
}

}  // namespace
