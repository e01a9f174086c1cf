/*
 * Asks a sum and reports the outcome through a callback: true for the right answer, false when the
 * player goes back. ShowQuestionPopup stores the callback before the screen appears, and a wrong
 * answer keeps the same sum on screen.
 */
#include "game/content/VerificationQuestionUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

std::string VerificationQuestionUI::QuestionFor(int a, int b) {
  return std::to_string(a) + " + " + std::to_string(b) + " =";
}

void VerificationQuestionUI::ShowQuestionPopup(std::function<void(bool)> callback) {
  onResult = std::move(callback);
  CreateQuestion();
  gameObject()->SetActive(true);
}

void VerificationQuestionUI::CreateQuestion() {
  if (errorText) errorText->SetActive(false);
  // The upper bound is excluded, so the sum lies between 20 and 78.
  int a = engine::Random::Range(10, 40);
  int b = engine::Random::Range(10, 40);
  if (questionText) questionText->text = QuestionFor(a, b);
  answer = a + b;
  if (answerInput) answerInput->SetText("");
}

void VerificationQuestionUI::OnNextButtonPress() {
  // Only the plain decimal text: "042" or " 42" are not the answer.
  std::string typed = answerInput ? answerInput->text() : std::string();
  if (typed == std::to_string(answer)) {
    // Called through a copy, so the callback may replace onResult without destroying the function
    // that is running.
    auto callback = onResult;
    if (callback) callback(true);
    gameObject()->SetActive(false);
    return;
  }
  if (errorText) errorText->SetActive(true);
}

void VerificationQuestionUI::Back() {
  auto callback = onResult;
  if (callback) callback(false);
  gameObject()->SetActive(false);
}
