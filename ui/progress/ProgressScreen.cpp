/*
 * Builds the objects of the progress screen and reports their state as JSON. BuildProgressScreen
 * only lays out empty captions, chart areas and key caps and hands them to a ProgressUI, whose
 * Refresh fills them each time the screen is enabled. ProgressState reads that component back
 * through ProgressUI::Instance.
 */
#include "ui/progress/ProgressScreen.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/keyboard/KeyboardLayout.h"
#include "ui/progress/ProgressUI.h"
#include "ui/shell/UiKit.h"

namespace Orvane::Common::UI {

namespace {
constexpr engine::Color kBackground{0.95f, 0.95f, 1, 1};

// Returns an inner node that holds nothing but what Plot draws. Plot can therefore destroy all its
// children while the white frame around it stays.
engine::GameObject* ChartArea(engine::World& w, engine::Transform* parent, const std::string& name, float y,
                              float height) {
  auto* frame = uikit::Node(w, name + " Frame", parent, {0, y}, {960, height});
  frame->AddComponent<engine::Image>()->color = {1, 1, 1, 1};
  return uikit::Node(w, name, frame->transform(), {0, 0}, {960, height});
}

// Adding 0.5 before the cut to int rounds to the nearest byte: 0.95 gives 242.75, so 242 or "f2".
// The buffer fits "#", six digits and the closing zero, which requires components from 0 to 1.
// Alpha is left out.
std::string Hex(engine::Color c) {
  auto byte = [](float f) { return static_cast<int>(f * 255.0f + 0.5f); };
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
  return buf;
}
}  // namespace

ProgressUI* BuildProgressScreen(engine::World& w, engine::Transform* parent) {
  auto* go = uikit::MakeCanvas(w, "Progress Screen", 40, parent)->gameObject();
  auto* t = go->transform();
  uikit::Panel(w, "Background", t, kBackground, true);
  auto* ui = go->AddComponent<ProgressUI>();
  // Every menu visit builds a copy of the app controller that removes itself
  // at once: the first screen stays the one shown.
  if (!ProgressUI::Instance.get()) ProgressUI::Instance = engine::Ref<ProgressUI>(ui);
  uikit::Label(w, "Title", t, "My progress", {0, 860}, {800, 110}, 64);

  ui->wpmCaption = uikit::Label(w, "Speed Caption", t, "", {0, 760}, {1000, 70}, 40);
  ui->wpmChart = ChartArea(w, t, "Speed Chart", 580, 280);
  ui->accuracyCaption = uikit::Label(w, "Accuracy Caption", t, "", {0, 400}, {1000, 70}, 40);
  ui->accuracyChart = ChartArea(w, t, "Accuracy Chart", 240, 220);
  ui->emptyText = uikit::Label(w, "Empty Text", t, "Race to see your progress here!", {0, 580}, {900, 80}, 44);
  ui->bestText = uikit::Label(w, "Best Text", t, "", {0, 80}, {1000, 70}, 42);

  uikit::Label(w, "Keys Caption", t, "Keys you miss most are red", {0, 15}, {1000, 60}, 36);
  auto* board = uikit::Node(w, "Heat Map", t, {0, -215}, {1040, 330});
  board->AddComponent<engine::Image>()->color = {0.35f, 0.38f, 0.45f, 1};
  // One cap a letter; Refresh puts them where the chosen layout has them.
  ui->heatMap = board;
  // The layout here only supplies the set of letters. Caps are stored by character, which is how
  // PlaceKeys finds them again for another layout.
  for (const auto& spot : keyboard_layout::LetterSpots(KeyboardLayout::Qwerty)) {
    auto* cap = uikit::Picture(w, "Key " + spot.character, board->transform(), {0, 0}, {90, 95});
    uikit::Label(w, "Letter", cap->transform(), spot.label, {0, 0}, {90, 95}, 48)->color = {0.1f, 0.1f, 0.15f, 1};
    ui->keyImages[spot.character] = cap;
  }
  ui->weakKeysText = uikit::Label(w, "Weak Keys Text", t, "", {0, -435}, {1000, 70}, 44);
  // The button callbacks hold ui as a plain pointer; the buttons sit below the object that carries
  // it.
  ui->practiceButton =
      uikit::MakeButton(w, "Practise", t, "Practise my weak keys", {0, -590}, {700, 140}, [ui] { ui->Practise(); });
  uikit::MakeButton(w, "Back", t, "Back", {0, -800}, {400, 120}, [ui] { ui->Back(); });
  go->SetActive(false);
  return ui;
}

// Reports what the last Refresh worked out and does not read the race records again.
nlohmann::ordered_json ProgressState() {
  using Json = nlohmann::ordered_json;
  Json j = Json::object();
  auto* ui = ProgressUI::Instance.get();
  j["shown"] = ui && ui->gameObject()->activeInHierarchy();
  // Without a screen the answer is just "shown": false, so a reader must not count on the other
  // fields.
  if (!ui) return j;
  const auto& s = ui->summary();
  j["races"] = s.wpm.size();
  j["wpm"] = s.wpm;
  j["accuracy"] = s.accuracy;
  j["averageWpm"] = s.averageWpm;
  j["averageAccuracy"] = s.averageAccuracy;
  j["bestWpm"] = s.best ? Json(s.best->wpm) : Json(nullptr);
  j["chartPoints"] = ui->points();
  j["weakKeys"] = ui->weakKeys();
  j["weakKeysText"] = ui->weakKeysText ? ui->weakKeysText->text : "";
  j["bestText"] = ui->bestText ? ui->bestText->text : "";
  j["practiceSentence"] = ui->practiceSentence();
  Json keys = Json::object();
  // A cap whose image is gone keeps its entry, with an empty colour.
  for (const auto& [key, image] : ui->keyImages) keys[key] = image ? Hex(image->color) : "";
  j["keyColours"] = keys;
  j["layout"] = keyboard_layout::Name(ui->layout());
  return j;
}

}  // namespace Orvane::Common::UI
