/*
 * Queues coloured, textured triangles in memory and sends them to OpenGL in as few draws as their
 * order allows. Init must succeed first, with a context current. Begin then sets the matrix, the
 * shape methods append vertices, and Flush uploads and draws them. Blending, depth and scissor are
 * not set here, so a batch is drawn under whatever state holds when it is flushed; a caller must
 * flush before changing that state and after its last shape.
 */
#include "engine/render/QuadBatch.h"

#include <GL/glew.h>

#include <cstddef>
#include <glm/gtc/type_ptr.hpp>

namespace engine {

namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMvp;
out vec2 vUv;
out vec4 vColor;
void main() {
  gl_Position = uMvp * vec4(aPos, 1.0);
  vUv = aUv;
  vColor = aColor;
}
)";

// Nearly clear fragments are discarded, so they write neither colour nor depth.
const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
  fragColor = texture(uTex, vUv) * vColor;
  if (fragColor.a <= 0.002) discard;
}
)";

}  // namespace

QuadBatch::~QuadBatch() {
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (white_) glDeleteTextures(1, &white_);
}

bool QuadBatch::Init(std::string* error) {
  // Failing here leaves the object names at 0, which the destructor skips.
  if (!program_.Build(kVertex, kFragment, error)) return false;
  mvpLocation_ = program_.Uniform("uMvp");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  // The vertex array records the buffer bound now, so Flush can refill that buffer without
  // describing the layout again.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(BatchVertex),
                        reinterpret_cast<void*>(offsetof(BatchVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(BatchVertex),
                        reinterpret_cast<void*>(offsetof(BatchVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(BatchVertex),
                        reinterpret_cast<void*>(offsetof(BatchVertex, color)));
  glBindVertexArray(0);
  // Sampling white yields 1 in every channel, so the product in the shader is the vertex colour
  // alone.
  const unsigned char white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The default minifying filter expects mipmaps; with only level 0 present the texture would be
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  texture_ = white_;
  return true;
}

void QuadBatch::Begin(const Matrix4& mvp) {
  // Queued vertices belong to the old matrix and must be drawn before it is replaced.
  Flush();
  mvp_ = mvp;
}

void QuadBatch::Use(unsigned texture) {
  // Mapped before the comparison, so 0 and the white texture count as the same and cause no flush
  // between them.
  if (texture == 0) texture = white_;
  if (texture != texture_) {
    Flush();
    texture_ = texture;
  }
}

void QuadBatch::Quad(Vector3 bl, Vector3 br, Vector3 tr, Vector3 tl, Color color, unsigned texture, Vector4 uv) {
  // Has to come before the vertices are added, or a texture change would draw them with the old
  // texture.
  Use(texture);
  // With the default uv (0, 1, 1, 0) the bottom left gets (0, 1) and the top right (1, 0), so v
  // runs downwards.
  BatchVertex a{bl, {uv.x, uv.y}, color}, b{br, {uv.z, uv.y}, color}, c{tr, {uv.z, uv.w}, color},
      d{tl, {uv.x, uv.w}, color};
  vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
}

void QuadBatch::Triangle(Vector2 a, Vector2 b, Vector2 c, Color color, unsigned texture, Vector2 uva, Vector2 uvb,
                         Vector2 uvc) {
  Use(texture);
  vertices_.push_back({{a, 0}, uva, color});
  vertices_.push_back({{b, 0}, uvb, color});
  vertices_.push_back({{c, 0}, uvc, color});
}

void QuadBatch::Gradient(const Rect& r, Color bottom, Color top) {
  Use(0);
  // The blend comes from interpolating the corner colours. All corners can share uv (0, 0) because
  // the white texture is one texel.
  BatchVertex a{{r.x, r.y, 0}, {0, 0}, bottom}, b{{r.x + r.width, r.y, 0}, {0, 0}, bottom},
      c{{r.x + r.width, r.y + r.height, 0}, {0, 0}, top}, d{{r.x, r.y + r.height, 0}, {0, 0}, top};
  vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
}

void QuadBatch::Flush() {
  if (vertices_.empty()) return;
  glUseProgram(program_.id());
  glUniformMatrix4fv(mvpLocation_, 1, GL_FALSE, glm::value_ptr(mvp_));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // New storage on each flush means the driver need not wait for an earlier draw that still reads
  // the old contents.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(BatchVertex)), vertices_.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  glBindVertexArray(0);
  // Clearing keeps the vector's capacity for the next batch.
  vertices_.clear();
}

}  // namespace engine
