#include "game/content/PopupQA.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/KeyShortcut.h"
#include "engine/ui/Text.h"
#include "game/content/APIManager.h"
#include "game/race/PlayerManager.h"
#include "ui/shell/UiKit.h"
#include "ui/weekreward/WeekTasks.h"

void PopupQA::Start() {
  auto* api = APIManager::Instance;
  if (!api) return;
  if (questionTMP) questionTMP->text = api->GetCurrentQuestion();
  auto answers = api->GetCurrentAnswerList();
  for (size_t i = 0; i < answerButtons.size() && i < answers.size(); ++i) {
    if (auto* label = answerButtons[i] ? answerButtons[i]->label() : nullptr) label->text = answers[i];
  }
}

void PopupQA::AnswerQuestion(const std::string& answer) {
  // Only the first answer counts: a second press (a double tap, or a tap
  // while the right/wrong animation plays) would score again, add XP again
  // and hand over to the next race a second time.
  if (answered_) {
    engine::Debug::Log("The question has been answered already");
    return;
  }
  answered_ = true;
  auto* api = APIManager::Instance;
  bool right = api && answer == api->GetCurrentAnswer();
  Answer(right);
  Orvane::Common::UI::WeekTasks::QuestionAnswered(right);
  if (api) api->CoinRequestEndOfQuestion(right);
}

void PopupQA::Answer(bool right) {
  if (shown_) return;
  shown_ = true;
  answered_ = true;
  if (right) {
    if (correct) correct->SetActive(true);
  } else if (wrong) {
    // A child learns from the right answer, not only from "wrong".
    const int at = RightButtonIndex();
    auto* label = wrong->GetComponent<engine::Text>();
    if (label && at >= 0 && at < static_cast<int>(answerButtons.size()) && answerButtons[at] &&
        answerButtons[at]->label())
      label->text = "Not quite! It was: " + answerButtons[at]->label()->VisibleText();
    wrong->SetActive(true);
  }
  if (auto* pm = PlayerManager::Instance) pm->AddXp(right ? 10 : 3);
}

int PopupQA::RightButtonIndex() const {
  auto* api = APIManager::Instance;
  if (!api) return -1;
  std::string right = api->GetCurrentAnswer();
  for (int i = 0; i < 4; ++i) {
    if (answerTexts[i] == right) return i;
  }
  return -1;
}

PopupQA* PopupQA::Create(engine::Transform* parent) {
  auto& world = *engine::World::current();
  auto* root = uikit::Node(world, "Question Popup", parent, {0, 0}, {1000, 1400});
  // Solid: the race results behind must not show through the question.
  uikit::Panel(world, "Background", root->transform(), engine::Color{1, 1, 1, 1}, true);
  auto* popup = root->AddComponent<PopupQA>();
  popup->questionTMP = uikit::Label(world, "Question", root->transform(), "", {0, 450}, {900, 300}, 52);
  for (int i = 0; i < 4; ++i) {
    auto* button = uikit::MakeButton(world, kButtonNames[i], root->transform(), "", {0, 150.0f - 190.0f * i},
                                     {860, 160}, nullptr);
    button->onClick.AddListener(button, [popup, i] { popup->AnswerQuestion(popup->answerTexts[i]); });
    // 1 to 4, or A to D, answer from the keyboard.
    engine::KeyShortcut::Add(button->gameObject(), {static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::Alpha1) + i),
                             static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::A) + i)});
    popup->answerButtons.push_back(button);
  }
  popup->correct = uikit::Label(world, "Correct", root->transform(), "Correct!", {0, -620}, {900, 120}, 64)->gameObject();
  auto* wrongLabel = uikit::Label(world, "Wrong", root->transform(), "Not quite!", {0, -620}, {900, 120}, 64);
  // The right answer follows "Not quite!": a long one shrinks to fit.
  wrongLabel->enableAutoSizing = true;
  wrongLabel->fontSizeMin = 28;
  wrongLabel->fontSizeMax = 64;
  popup->wrong = wrongLabel->gameObject();
  popup->correct->SetActive(false);
  popup->wrong->SetActive(false);
  root->SetActive(false);
  return popup;
}
