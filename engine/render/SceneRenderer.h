#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/render/ShaderProgram.h"
#include "engine/ui/GameFrame.h"

namespace engine {

class FontLibrary;
class QuadBatch;
class World;
struct ArtPart;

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
  // Draws into the frame's part of the window (viewport and scissor).
  void Draw(const World& world, const GameFrame& frame, FontLibrary& fonts, QuadBatch& batch);

 private:
  struct Mesh {
    unsigned vao = 0, vbo = 0, ebo = 0;
    int count = 0;  // indices
  };
  // What the vertex shader reads per drawn part, tightly packed.
  struct Instance {
    Matrix4 model;
    Vector3 normal[3];  // the columns of the normal matrix
    Color color;
    float glow;
  };
  const Mesh& MeshFor(PrimitiveType type);
  // Adds a part to the instances of the pass under way.
  void Queue(const ArtPart& part);
  // Draws the queued instances [begin, end), each run of one shape in one
  // call; the instances must have been uploaded.
  void DrawRuns(std::size_t begin, std::size_t end);

  ShaderProgram program_;
  int uViewProj_ = -1, uLightDir_ = -1, uLightColor_ = -1, uAmbient_ = -1, uFogColor_ = -1, uFogRange_ = -1, uEye_ = -1;
  std::map<PrimitiveType, Mesh> meshes_;
  unsigned instanceVbo_ = 0;
  // The pass's instances and their shapes, kept between frames for their
  // capacity.
  std::vector<Instance> instances_;
  std::vector<PrimitiveType> shapes_;
};

}  // namespace engine
