/*
 * Builds simple objects in code, giving each a MeshFilter for its shape and a MeshRenderer for its
 * look.
 */
#include "engine/graphics/Primitive.h"

#include "engine/graphics/MeshRenderer.h"

namespace engine {

std::shared_ptr<Material> MakeMaterial(const std::string& name, Color color) {
  return std::make_shared<Material>(name, color);
}

GameObject* CreatePrimitive(World& world, const std::string& name, Transform* parent, PrimitiveType type,
                            Vector3 position, Vector3 scale, const std::shared_ptr<Material>& material) {
  GameObject* go = world.CreateGameObject(name, parent);
  go->transform()->SetLocalPosition(position);
  go->transform()->SetLocalScale(scale);
  go->AddComponent<MeshFilter>(type);
  // The material is not copied, so changing it changes every object made with it.
  go->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
  return go;
}

}  // namespace engine
