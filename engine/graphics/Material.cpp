/*
 * Stores a material's colours, textures and floats in three separate maps, keyed by property name.
 * Reading a missing property gives a default and adds nothing; setting one creates its entry. The
 * texture setters go through Slot, which makes the entry when needed.
 */
#include "engine/graphics/Material.h"

namespace engine {

Material::Material(std::string n, const Color& c) : name(std::move(n)) { SetColor(c); }

Color Material::GetColor(std::string_view property) const {
  auto it = colors_.find(property);
  return it == colors_.end() ? Color::White() : it->second;
}

void Material::SetColor(std::string_view property, const Color& c) {
  auto it = colors_.find(property);
  if (it == colors_.end()) colors_.emplace(std::string(property), c);
  else it->second = c;
}

Material::TextureSlot& Material::Slot(std::string_view property) {
  auto it = textures_.find(property);
  // A new slot has no texture name, offset (0, 0) and scale (1, 1), so setting just the offset
  // leaves the scale neutral.
  if (it == textures_.end()) it = textures_.emplace(std::string(property), TextureSlot{}).first;
  return it->second;
}

const std::string& Material::GetTexture(std::string_view property) const {
  // Static because the function returns a reference, which must stay valid after the call.
  static const std::string none;
  auto it = textures_.find(property);
  return it == textures_.end() ? none : it->second.name;
}

void Material::SetTexture(std::string_view property, std::string textureName) {
  Slot(property).name = std::move(textureName);
}

Vector2 Material::GetTextureOffset(std::string_view property) const {
  auto it = textures_.find(property);
  return it == textures_.end() ? Vector2(0, 0) : it->second.offset;
}

void Material::SetTextureOffset(std::string_view property, const Vector2& offset) { Slot(property).offset = offset; }

Vector2 Material::GetTextureScale(std::string_view property) const {
  auto it = textures_.find(property);
  return it == textures_.end() ? Vector2(1, 1) : it->second.scale;
}

void Material::SetTextureScale(std::string_view property, const Vector2& scale) { Slot(property).scale = scale; }

float Material::GetFloat(std::string_view property) const {
  auto it = floats_.find(property);
  return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetFloat(std::string_view property, float value) {
  auto it = floats_.find(property);
  if (it == floats_.end()) floats_.emplace(std::string(property), value);
  else it->second = value;
}

bool Material::HasProperty(std::string_view property) const {
  // A texture slot counts even when just its offset or scale was set.
  return colors_.count(property) || textures_.count(property) || floats_.count(property);
}

}  // namespace engine
