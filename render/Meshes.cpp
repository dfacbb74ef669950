#include "render/Meshes.h"

#include <cmath>

namespace render {
namespace {

using engine::Vec2;
using engine::Vec3;

constexpr float kPi = 3.14159265358979f;

void addQuad(MeshData& m, Vec3 corner, Vec3 du, Vec3 dv, Vec3 normal) {
  auto base = static_cast<std::uint16_t>(m.vertices.size());
  m.vertices.push_back({corner, normal, {0, 0}});
  m.vertices.push_back({corner + du, normal, {1, 0}});
  m.vertices.push_back({corner + du + dv, normal, {1, 1}});
  m.vertices.push_back({corner + dv, normal, {0, 1}});
  // Clockwise seen from the side the normal points to, given du x dv = -normal (left-handed).
  const std::uint16_t idx[6] = {0, 2, 1, 0, 3, 2};
  for (std::uint16_t i : idx) m.indices.push_back(static_cast<std::uint16_t>(base + i));
}

// A face of the cube: the normal and two axes chosen so that du x dv points inward.
void addBoxFace(MeshData& m, Vec3 n, Vec3 u, Vec3 v) {
  Vec3 corner = n * 0.5f - u * 0.5f - v * 0.5f;
  addQuad(m, corner, u, v, n);
}

MeshData box() {
  MeshData m;
  addBoxFace(m, {0, 0, -1}, {1, 0, 0}, {0, 1, 0});
  addBoxFace(m, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0});
  addBoxFace(m, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});
  addBoxFace(m, {-1, 0, 0}, {0, 0, -1}, {0, 1, 0});
  addBoxFace(m, {0, 1, 0}, {1, 0, 0}, {0, 0, 1});
  addBoxFace(m, {0, -1, 0}, {1, 0, 0}, {0, 0, -1});
  return m;
}

// A surface of revolution around y: `rings` + 1 rows of (radius, y, normal y-tilt) profile points.
struct ProfilePoint {
  float radius, y, normalXZ, normalY;
};

void addRevolution(MeshData& m, const std::vector<ProfilePoint>& profile, int segments, float v0, float v1) {
  auto base = static_cast<std::uint16_t>(m.vertices.size());
  const int rows = static_cast<int>(profile.size());
  for (int r = 0; r < rows; ++r) {
    const ProfilePoint& p = profile[r];
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      float c = std::cos(a), sn = std::sin(a);
      Vec3 pos{p.radius * c, p.y, p.radius * sn};
      Vec3 n{p.normalXZ * c, p.normalY, p.normalXZ * sn};
      float v = v0 + (v1 - v0) * static_cast<float>(r) / static_cast<float>(rows - 1);
      m.vertices.push_back({pos, n, {static_cast<float>(s) / static_cast<float>(segments), v}});
    }
  }
  const int stride = segments + 1;
  for (int r = 0; r + 1 < rows; ++r)
    for (int s = 0; s < segments; ++s) {
      auto a = static_cast<std::uint16_t>(base + r * stride + s);
      auto b = static_cast<std::uint16_t>(a + 1);
      auto c = static_cast<std::uint16_t>(a + stride);
      auto d = static_cast<std::uint16_t>(c + 1);
      // Rows climb in y and segments turn from +x towards +z: clockwise seen from outside.
      m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
    }
}

// Profile of a sphere cap from the pole at `poleY` (sign = which pole) to the equator at `equatorY`.
void capProfile(std::vector<ProfilePoint>& out, float radius, float equatorY, bool top, int rings, bool includeEquator) {
  for (int i = 0; i <= rings; ++i) {
    if (!includeEquator && i == rings) break;
    // top: from the equator (i = 0) up to the pole; bottom: from the pole down... to the equator.
    float t = static_cast<float>(i) / static_cast<float>(rings);
    float phi = top ? t * kPi / 2 : -kPi / 2 + t * kPi / 2;
    out.push_back({radius * std::cos(phi), equatorY + radius * std::sin(phi), std::cos(phi), std::sin(phi)});
  }
}

MeshData sphere() {
  MeshData m;
  std::vector<ProfilePoint> profile;
  constexpr int kRings = 10;
  for (int i = 0; i <= kRings; ++i) {
    float phi = -kPi / 2 + kPi * static_cast<float>(i) / kRings;
    profile.push_back({0.5f * std::cos(phi), 0.5f * std::sin(phi), std::cos(phi), std::sin(phi)});
  }
  addRevolution(m, profile, 16, 0, 1);  // a multiple of 4 reaches the full radius on x and z
  return m;
}

MeshData capsule() {
  MeshData m;
  std::vector<ProfilePoint> profile;
  capProfile(profile, 0.5f, -0.5f, false, 5, true);  // bottom hemisphere, pole to equator
  capProfile(profile, 0.5f, 0.5f, true, 5, true);    // straight part joins the two equators
  addRevolution(m, profile, 16, 0, 1);
  return m;
}

void addDisc(MeshData& m, float y, bool up, int segments) {
  auto centre = static_cast<std::uint16_t>(m.vertices.size());
  Vec3 n{0, up ? 1.0f : -1.0f, 0};
  m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
  for (int s = 0; s <= segments; ++s) {
    float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
    m.vertices.push_back(
        {{0.5f * std::cos(a), y, 0.5f * std::sin(a)}, n, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}});
  }
  for (int s = 0; s < segments; ++s) {
    auto a = static_cast<std::uint16_t>(centre + 1 + s);
    auto b = static_cast<std::uint16_t>(a + 1);
    if (up) m.indices.insert(m.indices.end(), {centre, b, a});
    else m.indices.insert(m.indices.end(), {centre, a, b});
  }
}

MeshData cylinder() {
  MeshData m;
  addRevolution(m, {{0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}}, 20, 0, 1);
  addDisc(m, 1, true, 20);
  addDisc(m, -1, false, 20);
  return m;
}

}  // namespace

MeshData buildMesh(engine::MeshShape shape) {
  switch (shape) {
    case engine::MeshShape::Box: return box();
    case engine::MeshShape::Sphere: return sphere();
    case engine::MeshShape::Capsule: return capsule();
    case engine::MeshShape::Cylinder: return cylinder();
    case engine::MeshShape::Plane: {
      MeshData m;
      addQuad(m, {-0.5f, 0, -0.5f}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});
      return m;
    }
    case engine::MeshShape::Quad: {
      MeshData m;
      addQuad(m, {-0.5f, -0.5f, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
      return m;
    }
    case engine::MeshShape::None: break;
  }
  return {};
}

}  // namespace render
