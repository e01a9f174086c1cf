#pragma once

namespace engine {

class FontLibrary;
class QuadBatch;
class TextureCache;
class World;

// Draws every screen-space canvas over the 3-D view, back to front as
// UiDrawList orders them: images as their sprites, tinted (plain shapes where a sprite has no
// picture; filled ones only in part),
// texts with their rich-text styles, RectMask2D clipping as a scissor.
class UiRenderer {
 public:
  static void Draw(const World& world, int width, int height, FontLibrary& fonts, QuadBatch& batch,
                   TextureCache& textures);
};

}  // namespace engine
