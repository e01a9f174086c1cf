/*
 * Builds interface objects in code and returns the part a caller is likely to adjust further. Node
 * makes the object and its rectangle, and Picture, Label and MakeButton add their components on
 * top of it. Panel and MakeCanvas set up their own rectangles, because they may fill the parent
 * instead of taking a size.
 */
#include "ui/shell/UiKit.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace uikit {

engine::GameObject* Node(engine::World& world, const std::string& name, engine::Transform* parent,
                         engine::Vector2 position, engine::Vector2 size) {
  auto* go = world.CreateGameObject(name, parent);
  auto* rect = engine::RectTransform::Ensure(go);
  rect->SetSizeDelta(size);
  rect->SetAnchoredPosition(position);
  return go;
}

// A root canvas gets only its order. A nested one needs overrideSorting for that order to count
// apart from its parent's, and is stretched to fill the parent.
engine::Canvas* MakeCanvas(engine::World& world, const std::string& name, int order, engine::Transform* parent) {
  auto* go = world.CreateGameObject(name, parent);
  auto* rect = engine::RectTransform::Ensure(go);
  auto* canvas = go->AddComponent<engine::Canvas>();
  canvas->sortingOrder = order;
  if (parent) {
    canvas->overrideSorting = true;
    rect->Stretch();
  }
  return canvas;
}

engine::Image* Panel(engine::World& world, const std::string& name, engine::Transform* parent, engine::Color color,
                     bool blocksPointer) {
  auto* go = world.CreateGameObject(name, parent);
  engine::RectTransform::Ensure(go)->Stretch();
  auto* image = go->AddComponent<engine::Image>();
  image->color = color;
  image->raycastTarget = blocksPointer;
  return image;
}

engine::Image* Picture(engine::World& world, const std::string& name, engine::Transform* parent,
                       engine::Vector2 position, engine::Vector2 size, const std::string& sprite) {
  auto* image = Node(world, name, parent, position, size)->AddComponent<engine::Image>();
  image->sprite = sprite;
  // Decoration must not catch the pointer, or it would block a button beneath it.
  image->raycastTarget = false;
  return image;
}

engine::Text* Label(engine::World& world, const std::string& name, engine::Transform* parent, const std::string& text,
                    engine::Vector2 position, engine::Vector2 size, float fontSize) {
  auto* label = Node(world, name, parent, position, size)->AddComponent<engine::Text>();
  label->text = text;
  label->fontSize = fontSize;
  label->alignment = engine::TextAnchor::MiddleCenter;
  label->raycastTarget = false;
  return label;
}

// The lettering is sized from the label's length, at 0.58 of the font size per character, and kept
// between 28 and 48. On a button 300 wide, 12 characters give 276 / 6.96, about 39.7, while 5
// would give 95 and are held to 48. An empty label counts as one character, which avoids dividing
// by zero. Length is counted in bytes, so accented UTF-8 letters shrink the text a little more.
engine::Button* MakeButton(engine::World& world, const std::string& name, engine::Transform* parent,
                           const std::string& label, engine::Vector2 position, engine::Vector2 size,
                           std::function<void()> onClick) {
  auto* go = Node(world, name, parent, position, size);
  // The game's button picture: a rounded slab in the theme's blue, with
  // white lettering (contrast above 4.5 : 1) a little in from its edges.
  auto* image = go->AddComponent<engine::Image>();
  image->color = theme::kButton;
  image->sprite = theme::kButtonSprite;
  auto* button = go->AddComponent<engine::Button>();
  auto* text = world.CreateGameObject("Text", go->transform());
  auto* textRect = engine::RectTransform::Ensure(text);
  textRect->Stretch();
  // On a stretched rectangle this size is relative to the parent: the text is 24 units narrower
  // and 8 lower than the button. The font size below subtracts the same 24, so change both
  // together.
  textRect->SetSizeDelta({-24, -8});
  auto* t = text->AddComponent<engine::Text>();
  t->text = label;
  t->color = theme::kButtonText;
  // Long labels on small buttons shrink to one line rather than wrapping.
  t->fontSize =
      std::min(48.0f, std::max(28.0f, (size.x - 24) / (0.58f * static_cast<float>(std::max<size_t>(label.size(), 1)))));
  t->alignment = engine::TextAnchor::MiddleCenter;
  t->raycastTarget = false;
  // An empty function is not attached, so a caller may pass none and add its own listener later.
  if (onClick) button->onClick.AddListener(button, std::move(onClick));
  return button;
}

}  // namespace uikit
