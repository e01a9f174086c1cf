// The grown-up check: only the exact sum opens the way.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/content/VerificationQuestionUI.h"
#include "tests/support/TestWorld.h"

namespace {

// Drives the popup the way its buttons would: ShowQuestionPopup opens it with a callback, then
// OnNextButtonPress or Back ends it. A right answer calls back with true and closes, Back calls
// back with false and closes, and a wrong answer calls nothing and leaves the popup open with its
// error showing. SetUp wires the texts and the input by hand and starts with the popup hidden.
class VerificationQuestionTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    auto* go = world->CreateGameObject("Grown-up Check");
    check = go->AddComponent<VerificationQuestionUI>();
    check->questionText = world->CreateGameObject("Question", go->transform())->AddComponent<engine::Text>();
    check->answerInput = world->CreateGameObject("Answer", go->transform())->AddComponent<engine::InputField>();
    check->errorText = world->CreateGameObject("Error", go->transform());
    go->SetActive(false);
  }
  VerificationQuestionUI* check = nullptr;
};

TEST_F(VerificationQuestionTest, AsksASumOfTwoNumbersFromTenToThirtyNine) {
  // The numbers are random, so the range is checked over many draws.
  for (int i = 0; i < 200; ++i) {
    check->CreateQuestion();
    int a = 0, b = 0;
    // sscanf counts only the two numbers and would not notice a wrong ending, so the whole text is
    // compared with QuestionFor next.
    ASSERT_EQ(std::sscanf(check->questionText->text.c_str(), "%d + %d =", &a, &b), 2) << check->questionText->text;
    EXPECT_EQ(check->questionText->text, VerificationQuestionUI::QuestionFor(a, b));
    EXPECT_GE(a, 10);
    EXPECT_LE(a, 39);
    EXPECT_GE(b, 10);
    EXPECT_LE(b, 39);
    EXPECT_EQ(check->answer, a + b);
  }
  EXPECT_FALSE(check->errorText->activeSelf());
}

TEST_F(VerificationQuestionTest, OnlyTheExactDecimalTextPasses) {
  // Text is compared, not value: "042" and " 42" equal 42 as numbers and still fail.
  struct Case {
    std::string typed;
    bool passes;
  } cases[] = {{"42", true}, {"042", false}, {" 42", false}, {"42 ", false}, {"41", false}, {"", false},
               {"forty-two", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE("'" + c.typed + "'");
    // -1 means the callback was never called, which differs from a no, heard as 0.
    int heard = -1;
    check->ShowQuestionPopup([&](bool ok) { heard = ok; });
    // Set after the popup has opened, so that 17 + 25 = 42 replaces whatever sum it was showing.
    check->questionText->text = VerificationQuestionUI::QuestionFor(17, 25);
    check->answer = 42;
    check->answerInput->SetText(c.typed);
    check->OnNextButtonPress();
    EXPECT_EQ(heard, c.passes ? 1 : -1);
    EXPECT_EQ(check->gameObject()->activeSelf(), !c.passes);
    EXPECT_EQ(check->errorText->activeSelf(), !c.passes);
  }
}

TEST_F(VerificationQuestionTest, BackAnswersNoAndCloses) {
  int heard = -1;
  check->ShowQuestionPopup([&](bool ok) { heard = ok; });
  EXPECT_TRUE(check->gameObject()->activeSelf());
  EXPECT_TRUE(check->answerInput->text().empty());
  check->Back();
  EXPECT_EQ(heard, 0);
  EXPECT_FALSE(check->gameObject()->activeSelf());
}

}  // namespace
