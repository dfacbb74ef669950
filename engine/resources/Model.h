#pragma once
// Models read from glTF 2.0 binary files (.glb), in the engine's own plain types: meshes with
// vertex colours (and joints and weights when skinned), a skeleton, animation clips, and the node
// tree that places the meshes of a model made of parts (a gate and its doors).
//
// Coordinates. glTF is right-handed; the engine is left-handed (y up, +z forward). The reader
// mirrors x, so a model that faces +z in its file faces +z here and its right hand stays its
// right hand, and swaps two corners of each triangle so that its front stays outside: for the
// engine's meshes as for glTF's, (b - a) x (c - a) of a triangle a, b, c points out of the model.
//
// What the game relies on, and what an artist's model must therefore have:
//   - triangles (indexed or not), POSITION; NORMAL and COLOR_0 are optional (flat grey and
//     white when missing). Textures are ignored: colour comes from COLOR_0 and the material's
//     base colour factor, multiplied.
//   - parts whose material is named "Team" take the crowd's colour (red or blue) from the
//     renderer: Mesh::team marks their vertices. Everything else keeps its own colour.
//   - a skinned model: one skin, at most kMaxJoints joints, JOINTS_0 and WEIGHTS_0 on its mesh.
//   - clips are looked up by name ("Idle", "Walk", "Pray", "Sit" for people).
//
// A file that cannot be used is refused as a whole with one message naming the file and the
// problem (ModelResult::error); nothing here throws or crashes on bad input.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec.h"

namespace engine {

/// The most joints a skeleton may have (what a renderer's skinning uniform array holds).
inline constexpr int kMaxJoints = 64;

/// A joint's (or node's) local transform as separate parts.
struct JointPose {
  Vec3 translation{};
  Quat rotation{};
  Vec3 scale{1, 1, 1};
};

/// The local matrix translation * rotation * scale of a pose.
Mat4 poseMatrix(const JointPose& pose);

/// One mesh: all triangles of a glTF mesh's primitives merged, indexed.
struct Mesh {
  std::string name;
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;                        ///< one per position
  std::vector<Rgba8> colors;                        ///< one per position: COLOR_0 × base colour
  std::vector<std::uint8_t> team;                   ///< one per position: 1 = takes the crowd's colour
  std::vector<std::array<std::uint8_t, 4>> joints;  ///< skinned meshes only: joint indices
  std::vector<Vec4> weights;                        ///< skinned meshes only: sum 1
  std::vector<std::uint32_t> indices;               ///< three per triangle

  /// Whether the mesh has joints and weights for skinning.
  bool skinned() const { return !joints.empty(); }
  /// Triangles of the mesh.
  std::size_t triangleCount() const { return indices.size() / 3; }
};

/// One joint of a skeleton. Joints are ordered so that a parent comes before its children.
struct Joint {
  std::string name;
  int parent = -1;   ///< index of the parent joint, -1 for a root
  JointPose rest;    ///< the local pose of the file (used where a clip has no track)
  Mat4 inverseBind;  ///< model space to the joint's space at bind time
};

struct Skeleton {
  std::vector<Joint> joints;
  /// Transform from the skeleton's space to the model's (the placement of the root joints' parent).
  Mat4 rootTransform = Mat4::identity();

  int find(std::string_view name) const;  ///< index of a joint by name, -1 when absent
};

/// Keyframes of one joint property; times strictly increasing, sampled linearly
/// (rotations with a normalised component blend the shorter way).
struct JointTrack {
  enum class Property : std::uint8_t { Translation, Rotation, Scale };
  int joint = 0;
  Property property = Property::Translation;
  std::vector<float> times;
  std::vector<Vec4> values;  ///< xyz for translation and scale, xyzw for rotation
};

struct AnimationClip {
  std::string name;
  float duration = 0;  ///< seconds: the last key time of any track
  std::vector<JointTrack> tracks;
};

/// A node of the model's tree, for models made of placed parts.
struct ModelNode {
  std::string name;
  int parent = -1;  ///< index into Model::nodes, -1 for a root; parents come first
  JointPose local;
  int mesh = -1;  ///< index into Model::meshes, -1 for none
};

struct Model {
  std::string file;  ///< where it was read from (for messages)
  std::vector<Mesh> meshes;
  std::vector<ModelNode> nodes;  ///< the default scene's nodes, parents first
  Skeleton skeleton;             ///< empty for a model without a skin
  /// Index of the mesh the skeleton deforms, -1 for none. Skinning matrices already place it in
  /// model space: the transform of the node that carries it does not apply (as in glTF).
  int skinnedMesh = -1;
  std::vector<AnimationClip> clips;

  const AnimationClip* findClip(std::string_view name) const;  ///< null when absent
  int findNode(std::string_view name) const;                   ///< -1 when absent
  /// The model-space transform of a node (its parents' locals times its own).
  Mat4 nodeWorld(int node) const;
  /// Triangles of all its meshes.
  std::size_t triangleCount() const;
};

/// What a caller needs of a model; a file that lacks any of it is refused.
struct ModelNeeds {
  bool skinned = false;             ///< a skin with a skinned mesh
  std::vector<std::string> clips;   ///< clip names that must be present
  std::vector<std::string> joints;  ///< joint names that must be present
  std::vector<std::string> nodes;   ///< node names that must be present (a gate's doors)
};

/// What the people of the crowds and the finish need: a skinned mesh and the clips the
/// animation controller plays ("Idle", "Walk", "Pray", "Sit"). Joint names are free.
ModelNeeds personNeeds();

/// The result of reading a model: a model, or one line saying which file and what is wrong.
struct ModelResult {
  std::shared_ptr<const Model> model;
  std::string error;
  /// Whether a model was read.
  explicit operator bool() const { return model != nullptr; }
};

/// The largest model file read (a guard against absurd inputs).
inline constexpr std::size_t kMaxModelFileBytes = 16u << 20;

/// Reads a .glb file at `path` (a file system path).
ModelResult readModelFile(const std::string& path, const ModelNeeds& needs = {});
/// Reads .glb bytes; `name` is what messages call the file.
ModelResult readModel(const unsigned char* data, std::size_t size, const std::string& name,
                      const ModelNeeds& needs = {});

/// Reads an asset (a path relative to the assets folder, e.g. "models/person.glb") as it is
/// now, neither cached nor logged; messages name it by that path. Tools that check scenes use it.
ModelResult readModelAsset(std::string_view assetPath, const ModelNeeds& needs = {});

/// Models by asset path (relative to the assets folder, e.g. "models/person.glb"), read once
/// and shared for the run. A file that cannot be used is reported once in the engine's error
/// log, and null is returned each time it is asked for: the caller draws a plain shape instead.
class ModelCache {
 public:
  /// The model of an asset path, read once; null when it cannot be read or lacks what `needs` asks for.
  static std::shared_ptr<const Model> get(std::string_view assetPath, const ModelNeeds& needs = {});
  /// The message of a refused asset, empty when it loaded or was never asked for.
  static std::string errorOf(std::string_view assetPath);
  static void clear();  ///< forgets every model (tests)
};

}  // namespace engine
