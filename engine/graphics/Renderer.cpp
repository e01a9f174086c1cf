/*
 * Manages the material slots and, in own_, whether each slot belongs to this renderer alone. Every
 * setter changes both vectors together, because they must keep the same length.
 */
#include "engine/graphics/Renderer.h"

namespace engine {

std::shared_ptr<Material> Renderer::sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  if (materials_.empty()) {
    materials_.push_back(std::move(m));
    own_.push_back(false);
  } else {
    materials_[0] = std::move(m);
    own_[0] = false;
  }
}

std::shared_ptr<Material> Renderer::material() {
  if (materials_.empty() || !materials_[0]) return nullptr;
  if (!own_[0]) {
    // Copied once; later calls return the same copy until a setter replaces it.
    auto copy = std::make_shared<Material>(*materials_[0]);
    copy->name += " (Instance)";
    materials_[0] = std::move(copy);
    own_[0] = true;
  }
  return materials_[0];
}

void Renderer::SetMaterial(std::shared_ptr<Material> m) {
  SetSharedMaterial(std::move(m));
  // Marked as own so that material() returns this very object.
  own_[0] = true;
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
  materials_ = std::move(materials);
  own_.assign(materials_.size(), false);
}

}  // namespace engine
