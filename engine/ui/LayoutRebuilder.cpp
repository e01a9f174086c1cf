/*
 * Recursively lays out active objects: on each one content fitters run first, then aspect fitters,
 * then layout groups, before its children are visited. Children come last because their sizes can
 * depend on the parent's.
 */
#include "engine/ui/LayoutRebuilder.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
void Rebuild(GameObject* go) {
  if (!go->activeInHierarchy() || go->destroyPending()) return;
  // An object without a RectTransform is not laid out itself, but its children are still visited.
  if (go->GetComponent<RectTransform>()) {
    for (auto* f : go->GetComponents<ContentSizeFitter>()) {
      if (f->enabled()) f->Apply();
    }
    for (auto* f : go->GetComponents<AspectRatioFitter>()) {
      if (f->enabled()) f->Apply();
    }
    for (auto* g : go->GetComponents<LayoutGroup>()) {
      if (g->enabled()) g->SetLayout();
    }
  }
  // A listener could change the tree; go through a copy.
  auto children = go->transform()->children();
  for (Transform* c : children) Rebuild(c->gameObject());
}
}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
  if (root) Rebuild(root->gameObject());
}

void LayoutRebuilder::RebuildAll(World& world) {
  for (GameObject* root : world.RootObjects()) {
    // The canvas may sit below the root; the walk still starts at the root.
    if (root->GetComponentInChildren<Canvas>()) Rebuild(root);
  }
}

}  // namespace engine
