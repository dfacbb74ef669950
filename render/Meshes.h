#pragma once
// The built-in meshes, in the node's own frame and matching the colliders' default shapes:
//   Box       a unit cube centred on the origin (-0.5..0.5 on each axis)
//   Sphere    radius 0.5
//   Capsule   radius 0.5, total height 2 along y (caps included)
//   Cylinder  radius 0.5, height 2 along y, closed at both ends
//   Plane     1 x 1 in the XZ plane facing +y; u along +x, v along +z
//   Quad      1 x 1 in the XY plane facing -z; u along +x, v along +y
// Triangles wind clockwise seen from outside (front faces), as the left-handed view space draws.

#include <cstdint>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/records/MeshRenderer.h"

namespace render {

struct MeshVertex {
  engine::Vec3 position;
  engine::Vec3 normal;  ///< unit, pointing out of the shape
  engine::Vec2 uv;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint16_t> indices;  ///< triangles
};

/// The mesh of a built-in shape; MeshShape::None gives an empty mesh.
MeshData buildMesh(engine::MeshShape shape);

}  // namespace render
