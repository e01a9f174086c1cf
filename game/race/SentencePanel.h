#pragma once
#include <string>

#include "engine/core/MonoBehaviour.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine
class GameManager;

// The sentence to type, large and upright just above the typing panel, as a
// typing tutor shows it: the letters typed so far in green, the next one in
// bold, underlined in blue, and red for a moment after a wrong key. A long
// sentence shows the stretch around the next letter, so the letter the
// child is looking for is always in view. The floor text stays as it is;
// this panel is where a child actually reads.
class SentencePanel : public engine::MonoBehaviour {
 public:
  GameManager* race = nullptr;
  engine::Text* text = nullptr;
  // The panel's place: above the on-screen keyboard while it shows, else
  // near the bottom of the screen.
  engine::GameObject* keyboard = nullptr;
  engine::GameObject* box = nullptr;  // the white panel, shown while typing
  float wrongSeconds = 0.4f;

  static constexpr float kAboveKeyboard = 712;  // canvas units from the bottom
  static constexpr float kWithoutKeyboard = 60;
  // How much of a sentence the panel holds before it shows a stretch.
  static constexpr size_t kMaxShown = 84;

  // The mark-up for a sentence with `typed` letters done; `wrong` paints the
  // next letter red. Exposed for tests.
  static std::string Markup(const std::string& sentence, size_t typed, bool wrong, size_t maxShown = kMaxShown);

  // Builds the panel under `parent` (a full-screen canvas node).
  static SentencePanel* Build(engine::GameObject* parent, GameManager* race, engine::GameObject* keyboard);

  void LateUpdate() override;

 private:
  int seenWrong_ = 0;
  double wrongUntil_ = -1;
  int shownIndex_ = -1;
  bool shownWrong_ = false;
  size_t shownLength_ = 0;
};
