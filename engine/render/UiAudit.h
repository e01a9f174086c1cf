#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/platform/Image.h"

namespace engine {

class GameObject;

// What a child sees of a screen, as the UI renderer drew it: every visible
// text (the box its letters take, its ink and what lies behind it) and
// every button. Findings name what a child would call broken: two texts or
// buttons on top of each other, one that leaves the window, a text whose
// letters run out of their box, and a text that reads below 4.5 : 1
// against its background (WCAG AA). Nothing here knows a screen: a new
// screen is checked the moment it is drawn.
class UiAudit {
 public:
  struct Item {
    const GameObject* object = nullptr;
    std::string name;  // the object's path, "Canvas/Panel/OK"
    bool text = false;
    std::string visible;  // a text's letters
    Rect bounds;          // screen pixels, y up
    Rect own;             // a text's own rect
    Color ink;            // a text's colour as drawn
    Color behind;         // what lies behind it, opaque
    int order = 0;        // drawing order
  };
  struct Cover {
    Rect rect;
    int order = 0;
  };
  struct Finding {
    std::string kind;  // "overlap", "off screen", "spills", "contrast"
    std::string what;
  };

  std::vector<Item> items;
  std::vector<Cover> covers;  // opaque-enough panels and pictures, as drawn
  platform::Image scene;      // the 3-D view under the canvases
  int width = 0, height = 0;

  // The scene's average colour in a rect (pixels, y up).
  Color SceneColour(const Rect& r) const;
  std::vector<Finding> Findings() const;
  // The items no later panel or picture hides wholly, in drawing order.
  std::vector<const Item*> Seen() const;

  static float Contrast(Color a, Color b);
  static std::string PathOf(const GameObject* go);
};

}  // namespace engine
