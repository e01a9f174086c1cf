#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

// How a surface is drawn: a colour, named textures with their offset and
// scale, and other named values. Shared by every renderer that uses it
// (std::shared_ptr); Renderer::material() makes a renderer its own copy.
// Textures are named by their asset; the renderer loads them.
class Material {
 public:
  Material() = default;
  explicit Material(std::string name, const Color& color = Color::White());

  std::string name;
  std::string shader = "Standard";

  static constexpr std::string_view kMainTex = "_MainTex";
  static constexpr std::string_view kColor = "_Color";

  Color color() const { return GetColor(kColor); }
  void SetColor(const Color& c) { SetColor(kColor, c); }
  const std::string& mainTexture() const { return GetTexture(kMainTex); }
  void SetMainTexture(std::string textureName) { SetTexture(kMainTex, std::move(textureName)); }
  Vector2 mainTextureOffset() const { return GetTextureOffset(kMainTex); }
  void SetMainTextureOffset(const Vector2& o) { SetTextureOffset(kMainTex, o); }

  Color GetColor(std::string_view property) const;
  void SetColor(std::string_view property, const Color& c);
  const std::string& GetTexture(std::string_view property) const;
  void SetTexture(std::string_view property, std::string textureName);
  Vector2 GetTextureOffset(std::string_view property) const;
  void SetTextureOffset(std::string_view property, const Vector2& offset);
  Vector2 GetTextureScale(std::string_view property) const;
  void SetTextureScale(std::string_view property, const Vector2& scale);
  float GetFloat(std::string_view property) const;
  void SetFloat(std::string_view property, float value);
  bool HasProperty(std::string_view property) const;

 private:
  struct TextureSlot {
    std::string name;
    Vector2 offset{0, 0};
    Vector2 scale{1, 1};
  };
  TextureSlot& Slot(std::string_view property);

  std::map<std::string, Color, std::less<>> colors_{{"_Color", Color::White()}};
  std::map<std::string, TextureSlot, std::less<>> textures_;
  std::map<std::string, float, std::less<>> floats_;
};

}  // namespace engine
