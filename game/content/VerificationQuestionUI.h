#pragma once
#include <functional>

#include "engine/core/MonoBehaviour.h"

namespace engine {
class GameObject;
class InputField;
class Text;
}  // namespace engine

// The grown-up check in front of the games hub's links: a sum of two numbers
// from 10 to 39 that a parent types the answer to.
class VerificationQuestionUI : public engine::MonoBehaviour {
 public:
  engine::Text* questionText = nullptr;
  engine::InputField* answerInput = nullptr;
  engine::GameObject* errorText = nullptr;
  std::function<void(bool)> onResult;
  int answer = 0;

  // Keeps the callback, asks a new sum and shows the screen.
  void ShowQuestionPopup(std::function<void(bool)> callback);
  void CreateQuestion();
  // The exact decimal text of the sum passes; anything else shows the error.
  void OnNextButtonPress();
  void Back();

  // The sum's question text, "a + b =".
  static std::string QuestionFor(int a, int b);
};
