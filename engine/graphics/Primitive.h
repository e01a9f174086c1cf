#pragma once
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshFilter.h"

namespace engine {

// A material of one colour, for scenes built in code.
std::shared_ptr<Material> MakeMaterial(const std::string& name, Color color);

// A primitive shape (cube, sphere, ...) under parent at a local position and
// scale, drawn with the given shared material.
GameObject* CreatePrimitive(World& world, const std::string& name, Transform* parent, PrimitiveType type,
                            Vector3 position, Vector3 scale, const std::shared_ptr<Material>& material);

}  // namespace engine
