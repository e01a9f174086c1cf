#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/ShaderProgram.h"

namespace engine {

struct BatchVertex {
  Vector3 position;
  Vector2 uv;
  Color color;
};

// Collects textured, tinted triangles that share a transform and a texture
// and draws them with one call; a change of texture, transform or clip
// flushes. Untextured shapes use a white texture, so one shader serves the
// canvas, its texts and the texts on the track.
class QuadBatch {
 public:
  QuadBatch() = default;
  ~QuadBatch();
  QuadBatch(const QuadBatch&) = delete;
  QuadBatch& operator=(const QuadBatch&) = delete;

  bool Init(std::string* error);
  // Starts drawing with a transform (pixels to clip space for the canvas).
  void Begin(const Matrix4& mvp);
  // Corners counter-clockwise from the bottom left; uv (u0, v0) at the
  // bottom left, (u1, v1) at the top right.
  void Quad(Vector3 bl, Vector3 br, Vector3 tr, Vector3 tl, Color color, unsigned texture = 0,
            Vector4 uv = {0, 1, 1, 0});
  void Triangle(Vector2 a, Vector2 b, Vector2 c, Color color, unsigned texture = 0, Vector2 uva = {0, 0},
                Vector2 uvb = {0, 0}, Vector2 uvc = {0, 0});
  void Rect2D(const Rect& r, Color color, unsigned texture = 0, Vector4 uv = {0, 1, 1, 0}) {
    Quad({r.x, r.y, 0}, {r.x + r.width, r.y, 0}, {r.x + r.width, r.y + r.height, 0}, {r.x, r.y + r.height, 0}, color,
         texture, uv);
  }
  // A rectangle shading from one colour at the bottom to another at the top.
  void Gradient(const Rect& r, Color bottom, Color top);
  void Flush();

 private:
  void Use(unsigned texture);

  ShaderProgram program_;
  int mvpLocation_ = -1;
  unsigned vao_ = 0, vbo_ = 0, white_ = 0;
  unsigned texture_ = 0;
  Matrix4 mvp_{1.0f};
  std::vector<BatchVertex> vertices_;
};

}  // namespace engine
