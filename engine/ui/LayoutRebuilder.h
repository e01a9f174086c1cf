#pragma once

namespace engine {

class RectTransform;
class World;

// Lays out a UI subtree at once, parents before children: fitters size an
// object, then its layout group places its children.
class LayoutRebuilder {
 public:
  static void ForceRebuildLayoutImmediate(RectTransform* root);
  // Every canvas of the world (before the pointer is routed).
  static void RebuildAll(World& world);
};

}  // namespace engine
