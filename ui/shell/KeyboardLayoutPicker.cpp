#include "ui/shell/KeyboardLayoutPicker.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiFactory.h"
#include "ui/shell/UiKit.h"

namespace Orvane::Common::UI {

const std::vector<KeyboardLayout>& KeyboardLayoutPicker::layouts() {
  static const std::vector<KeyboardLayout> all{KeyboardLayout::Qwerty, KeyboardLayout::Azerty,
                                               KeyboardLayout::Qwertz};
  return all;
}

void KeyboardLayoutPicker::OnEnable() { ShowChoice(); }

void KeyboardLayoutPicker::ShowChoice() {
  const KeyboardLayout chosen = keyboard_layout::Chosen();
  // Without notifying: showing the screen is not a choice, and the locale's
  // layout stays a default until the player picks one.
  for (size_t i = 0; i < toggles.size() && i < layouts().size(); ++i)
    toggles[i]->SetIsOnWithoutNotify(layouts()[i] == chosen);
}

void KeyboardLayoutPicker::Pick(KeyboardLayout layout) { keyboard_layout::Choose(layout); }

KeyboardLayoutPicker* KeyboardLayoutPicker::Build(engine::World& w, engine::Transform* parent, float y) {
  auto* row = uikit::Node(w, "Keyboard Layout", parent, {0, y}, {1000, 200});
  uikit::Label(w, "Keyboard Label", row->transform(), "Keyboard", {0, 50}, {600, 80}, 48);
  auto* group = row->AddComponent<engine::ToggleGroup>();
  auto* picker = row->AddComponent<KeyboardLayoutPicker>();
  for (size_t i = 0; i < layouts().size(); ++i) {
    const KeyboardLayout layout = layouts()[i];
    const std::string label = keyboard_layout::Label(layout);
    const float x = -330.0f + 330.0f * static_cast<float>(i);
    auto* toggle = engine::UiFactory::CreateToggle(row->transform(), label, label, {x, -50}, {300, 100}, group);
    if (auto* text = toggle->gameObject()->GetComponentInChildren<engine::Text>(true)) text->fontSize = 40;
    toggle->onValueChanged.AddListener(picker, [picker, layout](bool on) {
      if (on) picker->Pick(layout);
    });
    picker->toggles.push_back(toggle);
  }
  // One on from the start, so the group never turns its first one on (and
  // saves QWERTY) by itself.
  picker->ShowChoice();
  return picker;
}

}  // namespace Orvane::Common::UI
