#pragma once
// Small builders for the screens that the shell and the content screens make
// in code: a named object with its rectangle, panels, labels and buttons.
// Positions are canvas units from the parent's centre.
#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace engine {
class Button;
class Canvas;
class GameObject;
class Image;
class Text;
class Transform;
class World;
}  // namespace engine

namespace uikit {

// The game's colours: bright, friendly and high in contrast for young
// readers.
namespace theme {
// Deep enough a blue for white letters at 5 : 1.
inline constexpr engine::Color kButton{0.16f, 0.40f, 0.85f, 1.0f};
inline constexpr engine::Color kButtonText{1.0f, 1.0f, 1.0f, 1.0f};
// The rounded button picture the renderer's art paints.
inline constexpr const char* kButtonSprite = "button";
}  // namespace theme

engine::GameObject* Node(engine::World& world, const std::string& name, engine::Transform* parent,
                         engine::Vector2 position, engine::Vector2 size);
// A root canvas (or a nested one that draws above its parent's at `order`).
engine::Canvas* MakeCanvas(engine::World& world, const std::string& name, int order,
                           engine::Transform* parent = nullptr);
// A full-size panel of the parent.
engine::Image* Panel(engine::World& world, const std::string& name, engine::Transform* parent, engine::Color color,
                     bool blocksPointer);
engine::Image* Picture(engine::World& world, const std::string& name, engine::Transform* parent,
                       engine::Vector2 position, engine::Vector2 size, const std::string& sprite = "");
engine::Text* Label(engine::World& world, const std::string& name, engine::Transform* parent, const std::string& text,
                    engine::Vector2 position, engine::Vector2 size, float fontSize = 48);
// A button with a child "Text" label; onClick is attached to its click.
engine::Button* MakeButton(engine::World& world, const std::string& name, engine::Transform* parent,
                           const std::string& label, engine::Vector2 position, engine::Vector2 size,
                           std::function<void()> onClick);

}  // namespace uikit
