/*
 * Lays an image under a text label by copying the label's rect and taking its place among the
 * siblings; a follower component then mirrors the label object's own active flag onto the image.
 */
#include "ui/shell/Chip.h"

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace uikit {

namespace {
// Keeps the chip shown exactly while its label is (the race shows its
// position only once the race is under way).
class ChipFollower : public engine::MonoBehaviour {
 public:
  engine::GameObject* label = nullptr;
  engine::Image* chip = nullptr;
  void LateUpdate() override {
    // Only the image is switched, not its object: this component sits on that object and would get
    // no more LateUpdate calls if it went inactive.
    if (label && chip && chip->enabled() != label->activeSelf()) chip->SetEnabled(label->activeSelf());
  }
};
}  // namespace

engine::Image* ChipBehind(engine::Text* label, engine::Color colour, engine::Vector2 padding) {
  if (!label) return nullptr;
  engine::GameObject* labelGo = label->gameObject();
  engine::Transform* parent = labelGo->transform()->parent();
  auto& world = *engine::World::current();
  engine::GameObject* go = world.CreateGameObject(labelGo->name + " Chip", parent);
  auto* rect = engine::RectTransform::Ensure(go);
  auto* from = labelGo->GetComponent<engine::RectTransform>();
  rect->SetAnchors(from->anchorMin(), from->anchorMax());
  rect->SetPivot(from->pivot());
  rect->SetAnchoredPosition(from->anchoredPosition());
  // The padding is the total growth, not per side: with a centred pivot, 24 by 8 adds 12 left and
  // right and 4 above and below.
  rect->SetSizeDelta(from->sizeDelta() + padding);
  go->transform()->SetSiblingIndex(labelGo->transform()->GetSiblingIndex());
  auto* image = go->AddComponent<engine::Image>();
  image->color = colour;
  image->raycastTarget = false;
  image->SetEnabled(labelGo->activeSelf());
  auto* follower = go->AddComponent<ChipFollower>();
  follower->label = labelGo;
  follower->chip = image;
  return image;
}

}  // namespace uikit
