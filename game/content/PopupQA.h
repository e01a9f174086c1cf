#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"

namespace engine {
class Button;
class GameObject;
class Text;
class Transform;
}  // namespace engine

class GameManager;

// The question after a tournament race: the current row's question with its
// four answers on buttons named "Answer A" to "Answer D". Only the first
// answer counts: a second press scores nothing, adds no XP and does not hand
// over to the next race again.
class PopupQA : public engine::MonoBehaviour {
 public:
  engine::Text* questionTMP = nullptr;
  std::vector<engine::Button*> answerButtons;  // A, B, C, D
  engine::GameObject* correct = nullptr;
  engine::GameObject* wrong = nullptr;
  GameManager* gameManager = nullptr;
  // The fixed text each button sends (what the sheet's correctAnswer holds).
  std::array<std::string, 4> answerTexts{"A", "B", "C", "D"};

  static constexpr const char* kButtonNames[4] = {"Answer A", "Answer B", "Answer C", "Answer D"};

  void Start() override;
  void AnswerQuestion(const std::string& answer);
  void Answer(bool right);

  bool answered() const { return answered_; }
  // The button index whose text is the right answer, or -1.
  int RightButtonIndex() const;

  // Builds the popup (hidden) under parent: the question text, the four
  // buttons wired to AnswerQuestion, and the "Correct" and "Wrong" objects.
  static PopupQA* Create(engine::Transform* parent);

 private:
  bool answered_ = false;
  bool shown_ = false;
};
