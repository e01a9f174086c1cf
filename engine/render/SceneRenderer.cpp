#include "engine/render/SceneRenderer.h"

#include <GL/glew.h>

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/QuadBatch.h"
#include "engine/render/TextPainter.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uMvp;
uniform mat4 uModel;
uniform mat3 uNormal;
out vec3 vNormal;
out vec3 vWorld;
void main() {
  gl_Position = uMvp * vec4(aPos, 1.0);
  vNormal = uNormal * aNormal;
  vWorld = (uModel * vec4(aPos, 1.0)).xyz;
}
)";

const char* kFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
uniform vec4 uColor;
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
  vec3 lit = uColor.rgb * (uAmbient + uLightColor * 0.62 * soft * soft);
  float dist = length(vWorld - uEye);
  float fog = clamp((dist - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
  fragColor = vec4(mix(lit, uFogColor, fog * 0.85), uColor.a);
}
)";

constexpr Vector3 kSkyTop{0.36f, 0.62f, 0.93f};
constexpr Vector3 kHorizon{0.80f, 0.90f, 0.98f};
// World texts are rasterised at this many pixels per world unit: the
// sentence on the floor (0.4 units tall) gets glyphs of 64 pixels, mipmapped.
constexpr float kWorldTextPixelsPerUnit = 160;

struct DrawCall {
  PrimitiveType type;
  Matrix4 model;
  Color color;
  int layer = 0;
};

}  // namespace

SceneRenderer::~SceneRenderer() {
  for (auto& [type, m] : meshes_) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteVertexArrays(1, &m.vao);
  }
}

bool SceneRenderer::Init(std::string* error) {
  if (!program_.Build(kVertex, kFragment, error)) return false;
  uMvp_ = program_.Uniform("uMvp");
  uModel_ = program_.Uniform("uModel");
  uNormal_ = program_.Uniform("uNormal");
  uColor_ = program_.Uniform("uColor");
  uLightDir_ = program_.Uniform("uLightDir");
  uLightColor_ = program_.Uniform("uLightColor");
  uAmbient_ = program_.Uniform("uAmbient");
  uFogColor_ = program_.Uniform("uFogColor");
  uFogRange_ = program_.Uniform("uFogRange");
  uEye_ = program_.Uniform("uEye");
  return true;
}

const SceneRenderer::Mesh& SceneRenderer::MeshFor(PrimitiveType type) {
  auto it = meshes_.find(type);
  if (it != meshes_.end()) return it->second;
  std::vector<MeshVertex> v = PrimitiveMesh::Build(type);
  Mesh m;
  m.count = static_cast<int>(v.size());
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(MeshVertex)), v.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(sizeof(Vector3)));
  glBindVertexArray(0);
  return meshes_[type] = m;
}

void SceneRenderer::Draw(const World& world, int width, int height, FontLibrary& fonts, QuadBatch& batch) {
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, width, height);
  auto cameras = Camera::allCameras();
  if (cameras.empty()) {
    glClearColor(0.1f, 0.12f, 0.2f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // The scene's sun: the first directional light, else one from above.
  Vector3 lightDir{0.3f, -1.0f, 0.4f};
  Vector3 lightColor{1, 1, 1};
  for (Light* l : world.FindObjectsOfType<Light>()) {
    if (!l->isActiveAndEnabled() || l->type != LightType::Directional) continue;
    lightDir = l->direction();
    lightColor = Vector3(l->color.r, l->color.g, l->color.b) * l->intensity;
    break;
  }

  std::vector<DrawCall> opaque, transparent;
  for (MeshRenderer* r : world.FindObjectsOfType<MeshRenderer>()) {
    if (!r->isVisible()) continue;
    auto* filter = r->gameObject()->GetComponent<MeshFilter>();
    if (!filter || filter->primitive == PrimitiveType::None) continue;
    auto mat = r->sharedMaterial();
    Color c = mat ? mat->color() : Color::White();
    DrawCall call{filter->primitive, r->transform()->localToWorldMatrix(), c, r->gameObject()->layer};
    (c.a < 0.999f ? transparent : opaque).push_back(call);
  }
  // Models have no meshes in the engine yet: a rounded stand-in in the
  // model's colour keeps every character visible.
  for (SkinnedMeshRenderer* r : world.FindObjectsOfType<SkinnedMeshRenderer>()) {
    if (!r->isVisible()) continue;
    auto mat = r->sharedMaterial();
    Color c = mat ? mat->color() : Color::White();
    Matrix4 m = glm::scale(glm::translate(r->transform()->localToWorldMatrix(), Vector3(0, 0.35f, 0)),
                           Vector3(0.45f, 0.35f, 0.45f));
    (c.a < 0.999f ? transparent : opaque).push_back({PrimitiveType::Capsule, m, c, r->gameObject()->layer});
  }

  for (Camera* cam : cameras) {
    int vx = static_cast<int>(cam->rect.x * static_cast<float>(width));
    int vy = static_cast<int>(cam->rect.y * static_cast<float>(height));
    int vw = std::max(1, static_cast<int>(cam->rect.width * static_cast<float>(width)));
    int vh = std::max(1, static_cast<int>(cam->rect.height * static_cast<float>(height)));
    glViewport(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    Vector3 fogColor = kHorizon;
    glDepthMask(GL_TRUE);
    switch (cam->clearFlags) {
      case CameraClearFlags::Skybox: {
        glClear(GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        batch.Begin(Matrix4(1.0f));
        batch.Gradient({-1, -1, 2, 2}, {kHorizon.x, kHorizon.y, kHorizon.z, 1}, {kSkyTop.x, kSkyTop.y, kSkyTop.z, 1});
        batch.Flush();
        break;
      }
      case CameraClearFlags::SolidColor:
        glClearColor(cam->backgroundColor.r, cam->backgroundColor.g, cam->backgroundColor.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        fogColor = {cam->backgroundColor.r, cam->backgroundColor.g, cam->backgroundColor.b};
        break;
      case CameraClearFlags::Depth:
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
      case CameraClearFlags::Nothing:
        break;
    }
    float aspect = static_cast<float>(vw) / static_cast<float>(vh);
    Matrix4 view = cam->worldToCameraMatrix();
    Matrix4 proj = cam->projectionMatrix(aspect);
    Matrix4 vp = proj * view;
    Vector3 eye = cam->transform()->position();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);  // the engine's left-handed world mirrors winding
    glUseProgram(program_.id());
    glUniform3fv(uLightDir_, 1, glm::value_ptr(lightDir));
    glUniform3fv(uLightColor_, 1, glm::value_ptr(lightColor));
    Vector3 ambient{0.40f, 0.41f, 0.45f};
    glUniform3fv(uAmbient_, 1, glm::value_ptr(ambient));
    glUniform3fv(uFogColor_, 1, glm::value_ptr(fogColor));
    glUniform2f(uFogRange_, std::min(40.0f, cam->farClipPlane * 0.5f), std::min(160.0f, cam->farClipPlane));
    glUniform3fv(uEye_, 1, glm::value_ptr(eye));
    auto drawAll = [&](const std::vector<DrawCall>& calls) {
      for (const DrawCall& c : calls) {
        if (!cam->DrawsLayer(c.layer)) continue;
        const Mesh& mesh = MeshFor(c.type);
        Matrix4 mvp = vp * c.model;
        glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(c.model)));
        glUniformMatrix4fv(uMvp_, 1, GL_FALSE, glm::value_ptr(mvp));
        glUniformMatrix4fv(uModel_, 1, GL_FALSE, glm::value_ptr(c.model));
        glUniformMatrix3fv(uNormal_, 1, GL_FALSE, glm::value_ptr(normal));
        glUniform4f(uColor_, c.color.r, c.color.g, c.color.b, c.color.a);
        glBindVertexArray(mesh.vao);
        glDrawArrays(GL_TRIANGLES, 0, mesh.count);
      }
    };
    glDisable(GL_BLEND);
    drawAll(opaque);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawAll(transparent);
    glBindVertexArray(0);

    // Texts in the world lie just above whatever they are laid on.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-2, -2);
    for (Text* t : world.FindObjectsOfType<Text>()) {
      if (!t->worldSpace || !t->isActiveAndEnabled()) continue;
      if (!cam->DrawsLayer(t->gameObject()->layer)) continue;
      batch.Begin(vp * t->transform()->localToWorldMatrix());
      TextPainter::Paint(*t, fonts, batch, {0, 0}, 1, kWorldTextPixelsPerUnit, 1, true, 0.1f);
      batch.Flush();
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
}

}  // namespace engine
