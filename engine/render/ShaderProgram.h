#pragma once
#include <string>

namespace engine {

// A linked OpenGL program from a vertex and a fragment shader's source.
class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // False with the compiler's log in error.
  bool Build(const char* vertexSource, const char* fragmentSource, std::string* error);
  unsigned id() const { return program_; }
  int Uniform(const char* name) const;

 private:
  unsigned program_ = 0;
};

}  // namespace engine
