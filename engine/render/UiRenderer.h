#pragma once
#include "engine/ui/GameFrame.h"

namespace engine {

class FontLibrary;
class Painter2D;
class QuadBatch;
class TextureCache;
class UiAudit;
class World;

// Draws every screen-space canvas over the 3-D view, back to front as
// UiDrawList orders them: images as their sprites, tinted (plain shapes where a sprite has no
// picture; filled ones only in part),
// texts with their rich-text styles, RectMask2D clipping as a scissor.
// A sprite with no picture file is painted by the art book when it knows it.
// With an audit, what was drawn is also recorded there (see UiAudit).
class UiRenderer {
 public:
  // Canvas pixels are the frame's; nothing is drawn outside it.
  static void Draw(const World& world, const GameFrame& frame, FontLibrary& fonts, QuadBatch& batch,
                   TextureCache& textures, Painter2D* painter = nullptr, UiAudit* audit = nullptr);
};

}  // namespace engine
