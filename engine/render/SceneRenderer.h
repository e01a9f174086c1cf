#pragma once
#include <map>
#include <string>

#include "engine/graphics/MeshFilter.h"
#include "engine/render/ShaderProgram.h"

namespace engine {

class FontLibrary;
class QuadBatch;
class World;

// Draws the 3-D scene through every enabled camera, lowest depth first:
// the sky or the camera's colour, the mesh renderers as lit primitives in
// their materials' colours (a directional light with soft wrap-around
// shading, fog towards the horizon so the track reads as a place), then the
// world-space texts such as the sentence on the track floor. An installed
// ArtBook may draw objects as models of its own, add scenery, colour the sky
// and give a camera-less scene a view.
class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  bool Init(std::string* error);
  void Draw(const World& world, int width, int height, FontLibrary& fonts, QuadBatch& batch);

 private:
  struct Mesh {
    unsigned vao = 0, vbo = 0;
    int count = 0;
  };
  const Mesh& MeshFor(PrimitiveType type);

  ShaderProgram program_;
  int uMvp_ = -1, uModel_ = -1, uNormal_ = -1, uColor_ = -1, uLightDir_ = -1, uLightColor_ = -1, uAmbient_ = -1,
      uFogColor_ = -1, uFogRange_ = -1, uEye_ = -1, uGlow_ = -1;
  std::map<PrimitiveType, Mesh> meshes_;
};

}  // namespace engine
