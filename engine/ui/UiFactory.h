#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Button;
class Canvas;
class Dropdown;
class Image;
class InputField;
class RectTransform;
class ScrollRect;
class Slider;
class Text;
class Toggle;
class ToggleGroup;
class Transform;
class World;

// Builds the standard controls in code, as screens and tests need them:
// each is a rect anchored at its parent's centre, placed at `position`
// (canvas units from that centre) with `size`, and carries its own
// background and label objects.
class UiFactory {
 public:
  static Canvas* CreateCanvas(World& world, const std::string& name, int sortingOrder = 0);
  static RectTransform* CreateRect(Transform* parent, const std::string& name, Vector2 position, Vector2 size);
  // A rect filling its parent.
  static RectTransform* CreateStretched(Transform* parent, const std::string& name);
  static Image* CreateImage(Transform* parent, const std::string& name, Vector2 position, Vector2 size,
                            Color color = Color::White());
  // A full-size panel, as popups and screens use.
  static Image* CreatePanel(Transform* parent, const std::string& name, Color color = Color::White());
  static Text* CreateText(Transform* parent, const std::string& name, const std::string& text, Vector2 position,
                          Vector2 size, float fontSize = 36);
  static Button* CreateButton(Transform* parent, const std::string& name, const std::string& label,
                              Vector2 position, Vector2 size = {400, 120});
  static Toggle* CreateToggle(Transform* parent, const std::string& name, const std::string& label,
                              Vector2 position, Vector2 size = {400, 100}, ToggleGroup* group = nullptr);
  static InputField* CreateInputField(Transform* parent, const std::string& name, const std::string& placeholder,
                                      Vector2 position, Vector2 size = {600, 110});
  static Dropdown* CreateDropdown(Transform* parent, const std::string& name, const std::vector<std::string>& options,
                                  Vector2 position, Vector2 size = {500, 100});
  static Slider* CreateSlider(Transform* parent, const std::string& name, Vector2 position,
                              Vector2 size = {600, 60});
  // A vertical scroll list: a masked viewport whose content grows with the
  // rows put under ScrollRect::content.
  static ScrollRect* CreateScrollList(Transform* parent, const std::string& name, Vector2 position, Vector2 size,
                                      float spacing = 0);
};

}  // namespace engine
