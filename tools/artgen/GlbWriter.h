#pragma once
// Meshes built from flat-shaded faces, and the writer that turns a model of them (nodes, an
// optional skin, clips) into glTF binary bytes. Everything is given in the engine's coordinates;
// the writer mirrors x into glTF's right-handed frame, as the engine's reader mirrors it back.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec.h"

namespace artgen {

using engine::Mat4;
using engine::Quat;
using engine::Rgba8;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

struct Vertex {
  Vec3 position;
  Vec3 normal;
  Rgba8 color;
  int joint = 0;  // the one joint a vertex of a skinned mesh follows
};

/// Triangles of one material: "Team" (takes the crowd's colour) or "Plain".
struct Group {
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
};

/// A mesh under construction. Shapes are placed by `transform`, coloured `color`, bound to
/// `joint`, and go into the team group while `team` is set. Every shape is convex; its faces
/// are turned to face away from its centre, so their winding needs no care.
class MeshBuilder {
 public:
  std::string name;
  Mat4 transform = Mat4::identity();
  Rgba8 color{255, 255, 255, 255};
  bool team = false;
  int joint = 0;

  /// A flat face (3 or 4 corners in order around it), facing away from `inside`.
  void face(const std::vector<Vec3>& corners, Vec3 inside);
  /// A box of `size` centred at `centre`.
  void box(Vec3 centre, Vec3 size);
  /// A prism or frustum along +y: `sides` corners, radius r0 at the bottom and r1 at the top
  /// (a cone when r1 is 0), starting from the bottom centre `base`. `squash` scales z.
  void prism(Vec3 base, float r0, float r1, float height, int sides, float squash = 1, float turnDegrees = 0);
  /// A faceted ellipsoid of `radii` around `centre`.
  void ball(Vec3 centre, Vec3 radii, int segments, int rings);
  /// A box from `bottom` (centre of its lower face) of `bottomSize` (x, z) up to `topSize`.
  void block(Vec3 bottom, Vec2 bottomSize, Vec2 topSize, float height);

  const Group& teamGroup() const { return team_; }
  const Group& plainGroup() const { return plain_; }
  std::size_t triangleCount() const { return (team_.indices.size() + plain_.indices.size()) / 3; }

 private:
  Group team_, plain_;
};

struct NodeDef {
  std::string name;
  int parent = -1;  // index into ModelDef::nodes, parents first
  Vec3 translation{};
  Quat rotation{};
  int mesh = -1;  // index into ModelDef::meshes
  bool skinned = false;
};

struct JointDef {
  std::string name;
  int parent = -1;  // index into the joint list, parents first
  Vec3 offset;      // from the parent joint (or the model's origin), at rest
};

struct TrackDef {
  int joint = 0;
  bool translation = false;  // else rotation
  std::vector<float> times;
  std::vector<Vec4> values;  // xyz translation, or a quaternion
};

struct ClipDef {
  std::string name;
  std::vector<TrackDef> tracks;
};

struct ModelDef {
  std::vector<MeshBuilder> meshes;
  std::vector<NodeDef> nodes;
  std::vector<JointDef> joints;  // a skin over these when not empty
  std::vector<ClipDef> clips;
};

/// The .glb bytes of a model.
std::vector<unsigned char> writeGlb(const ModelDef& model);

}  // namespace artgen
