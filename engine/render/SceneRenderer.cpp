/*
 * Draws the 3-D world by collecting its parts once per frame and replaying them for each view.
 * Draw sorts parts from the renderers and the art book into opaque and transparent lists, then
 * makes one Pass per camera, or a single one for the art book's stage. For each pass, Queue fills
 * instances_ and shapes_, one upload sends them to instanceVbo_, and DrawRuns draws them with
 * meshes that MeshFor builds on first use. instances_ and shapes_ run in parallel, so entry i of
 * one describes entry i of the other. Init must succeed before Draw, and both need a current
 * OpenGL context.
 */
#include "engine/render/SceneRenderer.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/render/ArtBook.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/QuadBatch.h"
#include "engine/render/TextPainter.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// One draw per shape: every part of a frame that shares a primitive comes
// in one instanced call, its world matrix, normal matrix, colour and glow
// per instance. Thousands of single draws a frame made Mesa's software
// driver hold state for each of them until the frame was rasterised.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec3 iNormal0;
layout(location = 7) in vec3 iNormal1;
layout(location = 8) in vec3 iNormal2;
layout(location = 9) in vec4 iColor;
layout(location = 10) in float iGlow;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vWorld;
flat out vec4 vColor;
flat out float vGlow;
void main() {
  vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0);
  gl_Position = uViewProj * world;
  vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
  vWorld = world.xyz;
  vColor = iColor;
  vGlow = iGlow;
}
)";

// The squared soft term is 1 facing the light, 0.25 at right angles to it and 0 facing away, where
// only the ambient light is left. Fog covers at most 85 percent of a part, or 34 percent at glow 1
// (0.85 * 0.4). The 0.001 floor keeps an empty fog range from dividing by zero.
const char* kFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
flat in vec4 vColor;
flat in float vGlow;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec3 uEye;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  // Half-Lambert: the shadow side stays readable, as a toy's would.
  float d = dot(n, -normalize(uLightDir));
  float soft = d * 0.5 + 0.5;
  vec3 lit = vColor.rgb * (uAmbient + uLightColor * 0.62 * soft * soft);
  float dist = length(vWorld - uEye);
  float fog = clamp((dist - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
  // Glowing things (fire, lamps) shine in their own colour and through the haze.
  lit = mix(lit, vColor.rgb * 1.15, vGlow);
  fragColor = vec4(mix(lit, uFogColor, fog * 0.85 * (1.0 - 0.6 * vGlow)), vColor.a);
}
)";

// World texts are rasterised at this many pixels per world unit: the
// sentence on the floor (0.4 units tall) gets glyphs of 64 pixels, mipmapped.
constexpr float kWorldTextPixelsPerUnit = 160;

// The drawing order of the solid parts. An opaque part whose shape is not listed here is never
// queued, so a new primitive needs an entry here as well as a case in PrimitiveMesh::Build.
constexpr PrimitiveType kShapes[] = {PrimitiveType::Cube,     PrimitiveType::Sphere, PrimitiveType::Capsule,
                                     PrimitiveType::Cylinder, PrimitiveType::Plane,  PrimitiveType::Quad};

}  // namespace

SceneRenderer::~SceneRenderer() {
  // The map holds plain OpenGL names, so they must be deleted here while the context is still
  // current.
  for (auto& [type, m] : meshes_) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
    glDeleteVertexArrays(1, &m.vao);
  }
  if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
}

bool SceneRenderer::Init(std::string* error) {
  if (!program_.Build(kVertex, kFragment, error)) return false;
  uViewProj_ = program_.Uniform("uViewProj");
  uLightDir_ = program_.Uniform("uLightDir");
  uLightColor_ = program_.Uniform("uLightColor");
  uAmbient_ = program_.Uniform("uAmbient");
  uFogColor_ = program_.Uniform("uFogColor");
  uFogRange_ = program_.Uniform("uFogRange");
  uEye_ = program_.Uniform("uEye");
  glGenBuffers(1, &instanceVbo_);
  return true;
}

// Builds and uploads a shape the first time it is asked for. The returned reference stays valid as
// further shapes are added, because map nodes do not move. Building changes the bound vertex array
// and array buffer, so callers bind their own afterwards.
const SceneRenderer::Mesh& SceneRenderer::MeshFor(PrimitiveType type) {
  auto it = meshes_.find(type);
  if (it != meshes_.end()) return it->second;
  PrimitiveMesh::Indexed shape = PrimitiveMesh::BuildIndexed(type);
  const std::vector<MeshVertex>& v = shape.vertices;
  Mesh m;
  m.count = static_cast<int>(shape.indices.size());
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ebo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(MeshVertex)), v.data(), GL_STATIC_DRAW);
  // The vertex array remembers its index buffer, so this binding has to happen while m.vao is
  // bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(shape.indices.size() * sizeof(std::uint32_t)),
               shape.indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
  glEnableVertexAttribArray(1);
  // The normal follows directly after the position in MeshVertex.
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(sizeof(Vector3)));
  // The per-instance attributes advance once per part; DrawRuns points them
  // at the run it draws.
  for (GLuint loc = 2; loc <= 10; ++loc) {
    glEnableVertexAttribArray(loc);
    glVertexAttribDivisor(loc, 1);
  }
  glBindVertexArray(0);
  return meshes_[type] = m;
}

// The inverse transpose keeps normals perpendicular to a surface that is scaled unevenly: a scale
// of (2, 1, 1) multiplies normals by (0.5, 1, 1). The length is put right by normalize in the
// fragment shader.
void SceneRenderer::Queue(const ArtPart& part) {
  glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(part.model)));
  instances_.push_back({part.model, {normal[0], normal[1], normal[2]}, part.color, part.glow});
  // Pushed together with the instance so that both vectors keep the same indices.
  shapes_.push_back(part.shape);
}

// Neighbours of equal shape are merged, but the order is never changed: cube, cube, sphere, cube
// takes three calls, with 2, 1 and 1 instances. That is what lets transparent parts keep their
// sorted order.
void SceneRenderer::DrawRuns(std::size_t begin, std::size_t end) {
  // 16 floats of model, 9 of normal matrix, 4 of colour and 1 of glow make 30; padding would shift
  // the offsets used below.
  static_assert(sizeof(Instance) == 30 * sizeof(float), "the instance attributes read tightly packed floats");
  const auto stride = static_cast<GLsizei>(sizeof(Instance));
  for (std::size_t first = begin; first < end;) {
    std::size_t last = first + 1;
    while (last < end && shapes_[last] == shapes_[first]) ++last;
    const Mesh& mesh = MeshFor(shapes_[first]);
    if (mesh.count > 0) {
      glBindVertexArray(mesh.vao);
      // Bound again for each run because MeshFor may have left a mesh's own buffer bound, and the
      // pointer calls below capture the buffer bound at that moment.
      glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
      // The pointers start at the run's first instance, since this draw call counts instances from
      // 0. With 120 bytes per instance, a run starting at 5 begins at byte 600 and its first glow
      // lies at 716.
      const std::size_t base = first * sizeof(Instance);
      auto at = [&](std::size_t offset) { return reinterpret_cast<const void*>(base + offset); };
      // One attribute holds at most four floats, so the matrix takes locations 2 to 5, a column
      // each.
      for (GLuint col = 0; col < 4; ++col)
        glVertexAttribPointer(2 + col, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(Instance, model) + col * sizeof(Vector4)));
      for (GLuint col = 0; col < 3; ++col)
        glVertexAttribPointer(6 + col, 3, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(Instance, normal) + col * sizeof(Vector3)));
      glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, color)));
      glVertexAttribPointer(10, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, glow)));
      glDrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(last - first));
    }
    first = last;
  }
}

void SceneRenderer::Draw(const World& world, const GameFrame& frame, FontLibrary& fonts, QuadBatch& batch) {
  const int width = frame.width, height = frame.height;
  // A frame without area has nothing to show and would spoil the aspect ratio.
  if (width <= 0 || height <= 0) return;
  // Everything stays inside the frame; the window's bars are not ours.
  glEnable(GL_SCISSOR_TEST);
  glScissor(frame.x, frame.y, width, height);
  glViewport(frame.x, frame.y, width, height);
  ArtBook* art = ArtBook::current();
  auto cameras = Camera::allCameras();
  std::optional<StageView> stage;
  // The art book is asked for a view only when there is no camera.
  if (cameras.empty() && art) stage = art->Stage(world);
  if (cameras.empty() && !stage) {
    glClearColor(0.1f, 0.12f, 0.2f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }
  // Black remains wherever no camera's rectangle reaches.
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  SkyLook sky = art ? art->Sky(world) : SkyLook{};

  // The scene's sun: the first directional light, else one from above.
  Vector3 lightDir{0.3f, -1.0f, 0.4f};
  Vector3 lightColor{1, 1, 1};
  for (Light* l : world.FindObjectsOfType<Light>()) {
    if (!l->isActiveAndEnabled() || l->type != LightType::Directional) continue;
    // Used as the way the light travels; the shader negates it to point back at the light.
    lightDir = l->direction();
    lightColor = Vector3(l->color.r, l->color.g, l->color.b) * l->intensity;
    break;
  }

  std::vector<ArtPart> opaque, transparent;
  // The margin below 1 keeps an alpha that is off by rounding among the opaque parts.
  auto add = [&](const ArtPart& p) { (p.color.a < 0.999f ? transparent : opaque).push_back(p); };
  std::vector<ArtPart> parts;
  // Returns false when there is no art book or it declines the object, and the caller then draws
  // its own primitive. Parts left behind by a declined object are dropped at the next clear.
  // Accepted parts take the object's layer, so the cameras' layer filter applies to them too.
  auto drawnByArt = [&](const GameObject& go) {
    if (!art) return false;
    parts.clear();
    if (!art->DrawObject(go, parts)) return false;
    for (ArtPart& p : parts) {
      p.layer = go.layer;
      add(p);
    }
    return true;
  };
  for (MeshRenderer* r : world.FindObjectsOfType<MeshRenderer>()) {
    if (!r->isVisible()) continue;
    // Asked before the mesh filter is looked at, so the art book can draw an object that has none.
    if (drawnByArt(*r->gameObject())) continue;
    auto* filter = r->gameObject()->GetComponent<MeshFilter>();
    if (!filter || filter->primitive == PrimitiveType::None) continue;
    auto mat = r->sharedMaterial();
    Color c = mat ? mat->color() : Color::White();
    add({filter->primitive, r->transform()->localToWorldMatrix(), c, 0, r->gameObject()->layer});
  }
  // A model the art book does not know: a rounded stand-in in the model's
  // colour keeps every character visible.
  for (SkinnedMeshRenderer* r : world.FindObjectsOfType<SkinnedMeshRenderer>()) {
    if (!r->isVisible()) continue;
    if (drawnByArt(*r->gameObject())) continue;
    auto mat = r->sharedMaterial();
    Color c = mat ? mat->color() : Color::White();
    // The capsule spans y -1 to 1; scaled by 0.35 and raised by 0.35 it stands from 0 to 0.7 above
    // the object's origin, 0.45 wide.
    Matrix4 m = glm::scale(glm::translate(r->transform()->localToWorldMatrix(), Vector3(0, 0.35f, 0)),
                           Vector3(0.45f, 0.35f, 0.45f));
    add({PrimitiveType::Capsule, m, c, 0, r->gameObject()->layer});
  }
  if (art) {
    parts.clear();
    art->DrawScenery(world, parts);
    // Scenery keeps the layer that came with it, as no object stands behind it.
    for (const ArtPart& p : parts) add(p);
  }
  // Glass and glow far to near, so the nearer blends over the farther.
  auto sortFarToNear = [&](Vector3 eye) {
    // Distance is taken to each part's origin, the last column of its matrix, so large or crossing
    // parts are ordered only as wholes.
    std::sort(transparent.begin(), transparent.end(), [&](const ArtPart& a, const ArtPart& b) {
      return glm::length(Vector3(a.model[3]) - eye) > glm::length(Vector3(b.model[3]) - eye);
    });
  };

  // Holds what the drawing loop needs from a camera or the stage, so that both go through the same
  // code. vx, vy, vw and vh are in window pixels with the frame's offset included.
  struct Pass {
    Matrix4 view, proj;
    Vector3 eye;
    int vx, vy, vw, vh;
    CameraClearFlags clear;
    Color background;
    const Camera* camera;  // null for the art book's stage
  };
  std::vector<Pass> passes;
  if (stage) {
    Pass p{};
    p.eye = stage->eye;
    // The engine's world is left-handed: look along +z as its cameras do.
    Matrix4 pose = glm::translate(Matrix4(1.0f), stage->eye) *
                   glm::mat4_cast(glm::quatLookAtLH(glm::normalize(stage->target - stage->eye), Vector3(0, 1, 0)));
    // Flipping z puts what lies ahead at negative z, where the projection looks: from an eye at
    // the origin facing +z, the point (0, 0, 5) becomes (0, 0, -5).
    p.view = glm::scale(Matrix4(1.0f), Vector3(1, 1, -1)) * glm::inverse(pose);
    // The far distance of 300 is repeated as farPlane in the pass loop, where it limits the fog;
    // change both together.
    p.proj = glm::perspective(glm::radians(stage->fieldOfView),
                              static_cast<float>(width) / static_cast<float>(std::max(1, height)), 0.1f, 300.0f);
    p.vx = frame.x;
    p.vy = frame.y;
    p.vw = width;
    p.vh = height;
    p.clear = CameraClearFlags::Skybox;
    p.camera = nullptr;
    passes.push_back(p);
  }
  for (Camera* cam : cameras) {
    Pass p{};
    // The camera's rect is a fraction of the frame: with frame.x 100, width 800 and rect.x 0.5 the
    // view starts at pixel 600 - 100 = 500.
    p.vx = frame.x + static_cast<int>(cam->rect.x * static_cast<float>(width));
    p.vy = frame.y + static_cast<int>(cam->rect.y * static_cast<float>(height));
    // At least one pixel, so the aspect ratio below never divides by zero.
    p.vw = std::max(1, static_cast<int>(cam->rect.width * static_cast<float>(width)));
    p.vh = std::max(1, static_cast<int>(cam->rect.height * static_cast<float>(height)));
    p.view = cam->worldToCameraMatrix();
    p.proj = cam->projectionMatrix(static_cast<float>(p.vw) / static_cast<float>(p.vh));
    p.eye = cam->transform()->position();
    p.clear = cam->clearFlags;
    p.background = cam->backgroundColor;
    p.camera = cam;
    passes.push_back(p);
  }

  for (const Pass& pass : passes) {
    const Camera* cam = pass.camera;
    // The stage has no camera and so no layer filter: it draws all parts.
    auto draws = [&](int layer) { return !cam || cam->DrawsLayer(layer); };
    glViewport(pass.vx, pass.vy, pass.vw, pass.vh);
    glEnable(GL_SCISSOR_TEST);
    // glClear ignores the viewport, so the scissor is what keeps one camera's clear out of
    // another's picture.
    glScissor(pass.vx, pass.vy, pass.vw, pass.vh);
    Vector3 fogColor{sky.horizon.r, sky.horizon.g, sky.horizon.b};
    // Clearing depth has an effect only while depth writes are on.
    glDepthMask(GL_TRUE);
    switch (pass.clear) {
      case CameraClearFlags::Skybox: {
        // Colour needs no clearing, as the two rectangles below cover the whole view.
        glClear(GL_DEPTH_BUFFER_BIT);
        // With the test disabled depth is not written either, so the sky cannot hide what follows.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        // With the identity matrix the rectangles are given directly in clip space, -1 to 1.
        batch.Begin(Matrix4(1.0f));
        // The horizon sits where the view's level line crosses the screen,
        // so the sky's pale band meets the far fog.
        Vector3 look = glm::mat3(glm::inverse(pass.view)) * Vector3(0, 0, -1);
        // Dropping the height turns the view direction level. A point 1000 units along it at eye
        // height then projects onto the horizon: y 0 for a level camera, higher when it looks
        // down.
        look.y = 0;
        float horizonY = -1;
        // Looking straight up or down leaves no level direction; horizonY stays -1 and the
        // gradient fills the view.
        if (glm::length(look) > 1e-3f) {
          Vector4 ahead = pass.proj * pass.view * Vector4(pass.eye + glm::normalize(look) * 1000.0f, 1);
          // A point with w of 0 or less is not in front of the eye and its quotient would mean
          // nothing. The upper limit of 0.9 leaves the gradient a strip at the top.
          if (ahead.w > 0) horizonY = std::clamp(ahead.y / ahead.w, -1.0f, 0.9f);
        }
        Color below = sky.horizon;
        batch.Rect2D({-1, -1, 2, horizonY + 1}, below);
        batch.Gradient({-1, horizonY, 2, 1 - horizonY}, sky.horizon, sky.top);
        // The sky must be drawn now, before the depth test is enabled again.
        batch.Flush();
        break;
      }
      case CameraClearFlags::SolidColor:
        glClearColor(pass.background.r, pass.background.g, pass.background.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Distant parts fade into the background colour instead of the sky's horizon.
        fogColor = {pass.background.r, pass.background.g, pass.background.b};
        break;
      case CameraClearFlags::Depth:
        // Keeps the colours of earlier passes, so this camera draws on top of them.
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
      case CameraClearFlags::Nothing:
        break;
    }
    Matrix4 vp = pass.proj * pass.view;
    Vector3 eye = pass.eye;
    float farPlane = cam ? cam->farClipPlane : 300.0f;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);  // the engine's left-handed world mirrors winding
    // Set in every pass, because the batch switches to its own program when it draws sky or text.
    glUseProgram(program_.id());
    glUniform3fv(uLightDir_, 1, glm::value_ptr(lightDir));
    glUniform3fv(uLightColor_, 1, glm::value_ptr(lightColor));
    Vector3 ambient{0.40f, 0.41f, 0.45f};
    glUniform3fv(uAmbient_, 1, glm::value_ptr(ambient));
    glUniform3fv(uFogColor_, 1, glm::value_ptr(fogColor));
    // Fog is complete no later than the far plane, which softens the cut there: with a far plane
    // of 100 it starts by 50 and ends by 100.
    glUniform2f(uFogRange_, std::min(sky.fogStart, farPlane * 0.5f), std::min(sky.fogEnd, farPlane));
    glUniform3fv(uEye_, 1, glm::value_ptr(eye));
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(vp));
    // The solid parts go shape by shape (the depth test orders them); glass
    // and glow keep their far-to-near order, a run of one shape per call.
    instances_.clear();
    shapes_.clear();
    for (PrimitiveType shape : kShapes)
      for (const ArtPart& c : opaque)
        if (c.shape == shape && draws(c.layer)) Queue(c);
    // Marks the border in instances_: solid parts before it, transparent ones from it on.
    const std::size_t solid = instances_.size();
    // Sorted again for each pass, since the order depends on the eye.
    sortFarToNear(eye);
    for (const ArtPart& c : transparent)
      if (draws(c.layer)) Queue(c);
    // One upload serves both DrawRuns calls below, which only read from the buffer.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)), instances_.data(),
                 GL_STREAM_DRAW);
    glDisable(GL_BLEND);
    DrawRuns(0, solid);
    glEnable(GL_BLEND);
    // Alpha has factors of its own so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1
    // * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent parts are still tested against the solid ones but store no depth, so they do not
    // cut out each other or the texts.
    glDepthMask(GL_FALSE);
    DrawRuns(solid, instances_.size());
    glBindVertexArray(0);

    // Texts in the world lie just above whatever they are laid on.
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative values pull the text towards the eye in depth only; its place on screen does not
    // change.
    glPolygonOffset(-2, -2);
    for (Text* t : world.FindObjectsOfType<Text>()) {
      if (!t->worldSpace || !t->isActiveAndEnabled()) continue;
      if (!draws(t->gameObject()->layer)) continue;
      Matrix4 model = t->transform()->localToWorldMatrix();
      // A standing label (a name over a head) seen from behind would read
      // mirrored: turn it to face the camera. Texts on the floor keep their
      // place.
      Vector3 forward = glm::normalize(Vector3(model[2]));
      Vector3 toEye = eye - Vector3(model[3]);
      // Below 0.5 the label's z axis is within 30 degrees of level, so it stands. A positive dot
      // product puts the eye on its +z side, the back: forward (0, 0, 1) at the origin seen from
      // (0, 1, 5) gives 5 and is turned.
      if (std::abs(forward.y) < 0.5f && glm::dot(forward, toEye) > 0)
        model = model * glm::rotate(Matrix4(1.0f), glm::radians(180.0f), Vector3(0, 1, 0));
      batch.Begin(vp * model);
      TextPainter::Paint(*t, fonts, batch, {0, 0}, 1, kWorldTextPixelsPerUnit, 1, true, 0.1f);
      // Flushed inside the loop so that the last text too is drawn while the offset is on and
      // depth writes are off.
      batch.Flush();
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    // Depth writes must be back on before the next frame, whose first clear would otherwise leave
    // the old depth in place.
    glDepthMask(GL_TRUE);
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
}

}  // namespace engine
