/*
 * Generates the built-in shapes in memory as plain triangle lists whose vertices carry a position
 * and a normal. Build picks a generator, which appends whole triangles to one vector. BuildIndexed
 * runs Build and folds equal vertices together, so a change to a generator reaches both forms.
 * Nothing is kept between calls and no graphics call is made.
 */
#include "engine/render/PrimitiveMesh.h"

#include <cmath>
#include <map>
#include <tuple>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kSlices = 24;
// Must stay even: Capsule takes row kStacks / 2 as the equator, where phi is a quarter turn.
constexpr int kStacks = 12;

void Quad(std::vector<MeshVertex>& out, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
  for (Vector3 p : {a, b, c, a, c, d}) out.push_back({p, n});
}

void Box(std::vector<MeshVertex>& out) {
  const float h = 0.5f;
  Quad(out, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
  Quad(out, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
  Quad(out, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
  Quad(out, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
  Quad(out, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
  Quad(out, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {0, 0, -1});
}

// A sphere of radius r whose upper half is lifted by `lift` and lower half
// lowered by it: a sphere for lift 0, a capsule's caps and middle otherwise.
void Capsule(std::vector<MeshVertex>& out, float r, float lift) {
  // The unit direction n is the normal and, times r, the position. The lift moves only the
  // position, so the normals stay those of a sphere.
  auto point = [&](int stack, int slice) {
    float phi = kPi * static_cast<float>(stack) / kStacks;  // 0 at the top
    float theta = 2 * kPi * static_cast<float>(slice) / kSlices;
    Vector3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
    Vector3 p = n * r;
    p.y += stack <= kStacks / 2 ? lift : -lift;
    return MeshVertex{p, n};
  };
  for (int st = 0; st < kStacks; ++st) {
    for (int sl = 0; sl < kSlices; ++sl) {
      MeshVertex a = point(st, sl), b = point(st + 1, sl), c = point(st + 1, sl + 1), d = point(st, sl + 1);
      // At the top pole a and d coincide, so the second triangle has no area there and draws
      // nothing.
      out.insert(out.end(), {a, b, c, a, c, d});
      if (lift > 0 && st == kStacks / 2 - 1) {
        // The straight middle between the two caps.
        MeshVertex b2 = point(st + 1, sl), c2 = point(st + 1, sl + 1);
        MeshVertex b3 = b2, c3 = c2;
        // With lift 0.5 the wall runs from y 0.5 down to -0.5 and keeps the equator's level
        // normals.
        b3.position.y -= 2 * lift;
        c3.position.y -= 2 * lift;
        out.insert(out.end(), {b2, b3, c3, b2, c3, c2});
      }
    }
  }
}

void Cylinder(std::vector<MeshVertex>& out) {
  // h is half the height: the side runs from y -1 to 1.
  const float r = 0.5f, h = 1.0f;
  for (int sl = 0; sl < kSlices; ++sl) {
    float t0 = 2 * kPi * static_cast<float>(sl) / kSlices, t1 = 2 * kPi * static_cast<float>(sl + 1) / kSlices;
    // Radial normals at both edges of a slice make the flat wall shade as round. The caps repeat
    // the rim points with vertical normals, which keeps the edge sharp.
    Vector3 n0{std::cos(t0), 0, std::sin(t0)}, n1{std::cos(t1), 0, std::sin(t1)};
    Vector3 a = n0 * r, b = n1 * r;
    MeshVertex v[4] = {
        {a + Vector3(0, h, 0), n0}, {a - Vector3(0, h, 0), n0}, {b - Vector3(0, h, 0), n1}, {b + Vector3(0, h, 0), n1}};
    out.insert(out.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
    out.push_back({{0, h, 0}, {0, 1, 0}});
    out.push_back({a + Vector3(0, h, 0), {0, 1, 0}});
    out.push_back({b + Vector3(0, h, 0), {0, 1, 0}});
    out.push_back({{0, -h, 0}, {0, -1, 0}});
    out.push_back({b - Vector3(0, h, 0), {0, -1, 0}});
    out.push_back({a - Vector3(0, h, 0), {0, -1, 0}});
  }
}

}  // namespace

std::vector<MeshVertex> PrimitiveMesh::Build(PrimitiveType type) {
  std::vector<MeshVertex> out;
  switch (type) {
    case PrimitiveType::Cube:
      Box(out);
      break;
    case PrimitiveType::Sphere:
      Capsule(out, 0.5f, 0);
      break;
    case PrimitiveType::Capsule:
      Capsule(out, 0.5f, 0.5f);
      break;
    case PrimitiveType::Cylinder:
      Cylinder(out);
      break;
    case PrimitiveType::Plane:
      Quad(out, {-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {0, 1, 0});
      break;
    case PrimitiveType::Quad:
      Quad(out, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
      break;
    // Gives an empty list, which MeshFor turns into a mesh with count 0.
    case PrimitiveType::None:
      break;
  }
  return out;
}

// A cube's 36 vertices become 24, not 8, because the normal is part of the key and each corner
// lies on three faces.
PrimitiveMesh::Indexed PrimitiveMesh::BuildIndexed(PrimitiveType type) {
  Indexed out;
  using Key = std::tuple<float, float, float, float, float, float>;
  std::map<Key, std::uint32_t> seen;
  for (const MeshVertex& v : Build(type)) {
    // Floats are compared exactly, so points that differ by rounding, as where slice 24 meets
    // slice 0, stay separate.
    Key key{v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z};
    // The size is read before the push, so it is the index the new vertex will get; a repeat finds
    // its first index. A face's a, b, c, a, c, d becomes 0, 1, 2, 0, 2, 3.
    auto [it, added] = seen.try_emplace(key, static_cast<std::uint32_t>(out.vertices.size()));
    if (added) out.vertices.push_back(v);
    out.indices.push_back(it->second);
  }
  return out;
}

}  // namespace engine
