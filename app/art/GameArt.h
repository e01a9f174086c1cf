#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/ArtBook.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

// What a drawn object of the game's scenes is, for the art book.
enum class ArtKind {
  Plain,          // drawn as its own primitive
  Bear,           // a racer's animated body
  BearAccessory,  // a hat or glasses the bear model wears itself
  MenuBear,
  MenuGround,
  LetterBlock,
  WrongBlock,
  Podium,
  FinishLine,
  TrackFloor,
  FireElemental,
  Skull,
  Meteor,
  ArenaFloor,
};

// Glyph Dash's looks: the bears, the track and its surroundings, the menu's
// backdrop, the fire boss and its skulls and meteors, and the canvas's
// pictures, all made of primitives and flat shapes in the renderer. It
// recognises the scenes' objects by their models, names and components.
class GameArt : public engine::ArtBook {
 public:
  static ArtKind KindOf(const engine::GameObject& object);
  // The name of the active item of a bear's accessory group ("Hats",
  // "Glasses"), or "" when it wears none.
  static std::string Worn(const engine::GameObject& body, const std::string& group);

  // The world x range the floor's sentence covers across the track, if the
  // floor has one beside it ("Floor Text").
  static std::optional<std::pair<float, float>> FloorTextBand(const engine::GameObject& floor);
  // World x of the white lines between the floor's lanes: one unit apart,
  // none through the floor's sentence.
  static std::vector<float> LaneLines(const engine::GameObject& floor);

  bool DrawObject(const engine::GameObject& object, std::vector<engine::ArtPart>& out) override;
  void DrawScenery(const engine::World& world, std::vector<engine::ArtPart>& out) override;
  engine::SkyLook Sky(const engine::World& world) override;
  std::optional<engine::StageView> Stage(const engine::World& world) override;
  bool DrawSprite(const engine::Image& image, const engine::Rect& rect, engine::Color tint,
                  engine::Painter2D& painter) override;
};
