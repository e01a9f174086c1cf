#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/graphics/MeshFilter.h"

namespace engine {

class GameObject;
class Image;
class Painter2D;
class World;

// One lit shape of a model, in world space. glow mixes the shape towards
// its own colour, unlit (fire, lamps); an alpha below one draws it after the
// solid shapes.
struct ArtPart {
  PrimitiveType shape = PrimitiveType::Cube;
  Matrix4 model{1.0f};
  Color color;
  float glow = 0;
  int layer = 0;
};

// The colours of the place a camera looks at: the sky's gradient, which is
// also the fog's colour at the horizon.
struct SkyLook {
  Color top{0.36f, 0.62f, 0.93f, 1};
  Color horizon{0.80f, 0.90f, 0.98f, 1};
  float fogStart = 40;
  float fogEnd = 160;
};

// A view for a scene that has objects to show but no camera (the menu's
// backdrop).
struct StageView {
  Vector3 eye{0, 1, -5};
  Vector3 target{0, 1, 0};
  float fieldOfView = 40;
};

// How the game's models look. The renderer draws the engine's objects as
// their primitives; an art book installed by the game may instead draw an
// object as a model of its own (a bear for a bear's body), add scenery, and
// paint the canvas's named sprites. Every method only reads the world: the
// art follows the game's state and never changes it.
class ArtBook {
 public:
  virtual ~ArtBook() = default;

  // The shapes of an object that has a mesh renderer or a skinned mesh
  // renderer: true when the book drew it (perhaps as nothing, for a part a
  // model draws itself), false to draw the object's own primitive.
  virtual bool DrawObject(const GameObject& object, std::vector<ArtPart>& out) = 0;
  // Shapes that belong to no object: lane lines, trees, hills.
  virtual void DrawScenery(const World& world, std::vector<ArtPart>& out) = 0;
  virtual SkyLook Sky(const World& world) = 0;
  // A view for a scene without a camera, or none to clear the screen.
  virtual std::optional<StageView> Stage(const World& world) = 0;
  // Paints an image's sprite (by its name) into a screen rectangle (pixels,
  // y up), tinted; false when the book has no such picture. An image with no
  // sprite comes here too (the book may round a known bar or box). The image
  // is there to read (its turn, its object's children), not to change.
  virtual bool DrawSprite(const Image& image, const Rect& rect, Color tint, Painter2D& painter) = 0;

  // The book in use (none: every object draws as its primitive).
  static ArtBook* current();
  static void Install(std::unique_ptr<ArtBook> book);
};

}  // namespace engine
