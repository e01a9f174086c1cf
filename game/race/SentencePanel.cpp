/*
 * Shows the sentence being typed as coloured mark-up in a box above the keyboard. Build creates a
 * holder that stays active and a box that starts hidden. LateUpdate then reads the race's state,
 * shows or hides the box, times the red flash, and calls Markup only when the index, the colour or
 * the sentence's size has changed.
 */
#include "game/race/SentencePanel.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/race/GameManager.h"
#include "ui/shell/UiKit.h"

namespace {
// Dark enough on the white panel for 4.5 : 1 and more.
constexpr const char* kTypedColour = "#1B7A2E";
constexpr const char* kNextColour = "#1A4FB8";
constexpr const char* kWrongColour = "#C62020";
constexpr const char* kAheadColour = "#2B2B33";

// Angle brackets would read as mark-up.
std::string Escaped(const std::string& s) {
  // Working byte by byte is fine here: in UTF-8 neither bracket can occur inside a longer
  // character.
  std::string out;
  for (char c : s) {
    if (c == '<')
      out += "\u2039";
    else if (c == '>')
      out += "\u203A";
    else
      out += c;
  }
  return out;
}
}  // namespace

std::string SentencePanel::Markup(const std::string& sentence, size_t typed, bool wrong, size_t maxShown) {
  namespace text = engine::text;
  const size_t length = text::Length(sentence);
  // With typed at the full length there is no next letter, and what is shown is all green.
  typed = std::min(typed, length);
  // A stretch that starts at a word a little before the next letter.
  size_t from = 0, to = length;
  // With 200 letters, 100 typed and room for 84, back is 28 and from starts at 72, then moves left
  // to the start of its word, say 68; to becomes 152. Up to 28 typed letters the stretch starts at
  // 0.
  if (length > maxShown) {
    size_t back = maxShown / 3;
    from = typed > back ? typed - back : 0;
    while (from > 0 && text::At(sentence, from - 1) != " ") --from;
    to = std::min(length, from + maxShown);
  }
  std::string out;
  if (from > 0) out += std::string("<color=") + kAheadColour + ">\u2026</color>";
  if (typed > from)
    out += std::string("<color=") + kTypedColour + ">" + Escaped(text::Substring(sentence, from, typed - from)) +
           "</color>";
  if (typed < length) {
    std::string next = text::At(sentence, typed);
    // A space to type shows as a visible mark, else the underline floats.
    if (next == " ") next = "\u2423";
    out += std::string("<b><u><color=") + (wrong ? kWrongColour : kNextColour) + ">" + Escaped(next) +
           "</color></u></b>";
    // The test also protects the subtraction: these are unsigned, so to - typed - 1 would wrap
    // round on the last letter.
    if (to > typed + 1)
      out += std::string("<color=") + kAheadColour + ">" + Escaped(text::Substring(sentence, typed + 1, to - typed - 1)) +
             "</color>";
  }
  if (to < length) out += std::string("<color=") + kAheadColour + ">\u2026</color>";
  return out;
}

SentencePanel* SentencePanel::Build(engine::GameObject* parent, GameManager* race, engine::GameObject* keyboard) {
  auto& w = *engine::World::current();
  // The watcher stays active; only its box comes and goes with the race.
  auto* holder = uikit::Node(w, "Sentence", parent->transform(), {0, 0}, {0, 0});
  auto* panel = holder->AddComponent<SentencePanel>();
  auto* box = uikit::Node(w, "Sentence Panel", holder->transform(), {0, 0}, {1020, 190});
  auto* rect = engine::RectTransform::Ensure(box);
  // Anchors and pivot at the bottom centre make the y position the height of the box's lower edge
  // above the bottom of the holder, which fills its parent.
  rect->SetAnchors({0.5f, 0}, {0.5f, 0});
  rect->SetPivot({0.5f, 0});
  auto* holderRect = engine::RectTransform::Ensure(holder);
  holderRect->Stretch();
  rect->SetAnchoredPosition({0, kAboveKeyboard});
  auto* back = box->AddComponent<engine::Image>();
  back->color = {1, 1, 1, 0.97f};
  back->raycastTarget = false;
  panel->race = race;
  panel->keyboard = keyboard;
  panel->box = box;
  panel->text = uikit::Label(w, "Sentence Text", box->transform(), "", {0, 0}, {990, 180}, 56);
  panel->text->raycastTarget = false;
  panel->text->enableWordWrapping = true;
  panel->text->color = {0.17f, 0.17f, 0.2f, 1};
  box->SetActive(false);
  return panel;
}

void SentencePanel::LateUpdate() {
  if (!race || !text || !box) return;
  const bool typing = race->started && !race->hasWon &&
                      race->letterIndex < static_cast<int>(engine::text::Length(race->sentence));
  if (box->activeSelf() != typing) box->SetActive(typing);
  if (!typing) return;
  // A changed count starts the red time again: with 0.4 seconds, a wrong key at 10.0 shows red
  // until 10.4, and another at 10.3 extends it to 10.7.
  if (race->wrongLetters != seenWrong_) {
    seenWrong_ = race->wrongLetters;
    wrongUntil_ = engine::Time::timeAsDouble() + wrongSeconds;
  }
  bool wrong = engine::Time::timeAsDouble() < wrongUntil_;
  // Built again only when what it shows changes, not every frame.
  if (race->letterIndex != shownIndex_ || wrong != shownWrong_ || race->sentence.size() != shownLength_) {
    shownIndex_ = race->letterIndex;
    shownWrong_ = wrong;
    shownLength_ = race->sentence.size();
    text->text = Markup(race->sentence, static_cast<size_t>(std::max(0, race->letterIndex)), wrong);
  }
  float y = keyboard && keyboard->activeInHierarchy() ? kAboveKeyboard : kWithoutKeyboard;
  if (auto* rect = box->GetComponent<engine::RectTransform>(); rect && rect->anchoredPosition().y != y)
    rect->SetAnchoredPosition({0, y});
}
