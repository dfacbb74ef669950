/*
 * Turns a binary glTF file into the engine's Model, or into one sentence saying why it was
 * refused. Bytes from disk or memory pass a container check, then the tinygltf parser, then
 * convert, which flattens the scene's nodes, reorders the skin's joints, copies the meshes and
 * builds the joint tracks, mirroring x on the way. Broken input found during conversion is thrown
 * as a Refusal and turned into an error text in readModel. ModelCache sits on top: it keeps one
 * result per asset path, failures included, and checks each caller's needs against it.
 */
#include "engine/resources/Model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <system_error>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/device/Paths.h"
#include "engine/resources/TinyGltf.h"

namespace engine {

// --- the plain types -----------------------------------------------------------------------------

Mat4 poseMatrix(const JointPose& pose) { return Mat4::trs(pose.translation, pose.rotation, pose.scale); }

// Returns the first joint with this exact name, or -1. Named joints are unique because convert
// refuses duplicates, but unnamed ones may repeat, so an empty name finds just the first of them.
int Skeleton::find(std::string_view name) const {
  for (std::size_t i = 0; i < joints.size(); ++i)
    if (joints[i].name == name) return static_cast<int>(i);
  return -1;
}

// The pointer goes into `clips`, so it lasts only as long as this model and that vector stay
// unchanged. Null means no clip has the name.
const AnimationClip* Model::findClip(std::string_view name) const {
  for (const AnimationClip& c : clips)
    if (c.name == name) return &c;
  return nullptr;
}

// The first match wins. Unlike joint and clip names, node names are not checked for duplicates in
// convert, so a repeated name reaches only the node that comes first in scene order.
int Model::findNode(std::string_view name) const {
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].name == name) return static_cast<int>(i);
  return -1;
}

// Climbs from the node to its root, putting each parent's matrix on the left: for a node B under A
// the result is A * B. An index outside `nodes`, such as -1, gives the identity. The climb ends
// because convert stores each parent at a lower index than its children.
Mat4 Model::nodeWorld(int node) const {
  Mat4 m = Mat4::identity();
  for (int n = node; n >= 0 && n < static_cast<int>(nodes.size()); n = nodes[static_cast<std::size_t>(n)].parent)
    m = poseMatrix(nodes[static_cast<std::size_t>(n)].local) * m;
  return m;
}

// Counts each mesh once, however many nodes share it.
std::size_t Model::triangleCount() const {
  std::size_t n = 0;
  for (const Mesh& m : meshes) n += m.triangleCount();
  return n;
}

// The clip names are compared letter for letter, capitals included, so a model lacking any one of
// them, or lacking a skinned mesh, is turned down by checkNeeds.
ModelNeeds personNeeds() {
  ModelNeeds n;
  n.skinned = true;
  n.clips = {"Idle", "Walk", "Pray", "Sit"};
  return n;
}

// --- reading -------------------------------------------------------------------------------------

namespace {

// Guards against absurd inputs: far beyond any model the game draws, far below what would hurt.
constexpr std::size_t kMaxVertices = 1u << 18;
// 786,432 indices, which is 262,144 triangles, counted over all parts of one mesh.
constexpr std::size_t kMaxIndices = 3u << 18;
// Keys in one track. Key values may be three times as many, since cubic tracks store three entries
// per key.
constexpr std::size_t kMaxKeys = 1u << 16;
// Also bounds the cycle check in convert, which may climb up to the node count from every node: at
// most about 16.8 million steps.
constexpr std::size_t kMaxNodes = 4096;

// Carries the reason out of the nested reading code. It does not derive from std::exception, so
// only a handler that names it, as in readModel, stops it.
struct Refusal {
  std::string why;
};

// Never returns, which lets callers go on to use an index or count right after the check. The text
// should read on from "Model 'x' refused: ".
[[noreturn]] void refuse(std::string why) { throw Refusal{std::move(why)}; }

// The engine is left-handed, glTF right-handed: mirror x.
Vec3 mirror(Vec3 v) { return {-v.x, v.y, v.z}; }
// A mirror in x keeps a turn about x and reverses turns about y and z. A quarter turn about y, (0,
// 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707), the same turn the other way.
Quat mirror(Quat q) { return {q.x, -q.y, -q.z, q.w}; }
// Only entries with exactly one index of 0 change sign: the x translation at (0, 3) flips, while
// (1, 2) stays as it is.
Mat4 mirror(const Mat4& m) {
  Mat4 r = m;
  for (int i = 0; i < 4; ++i) {
    r(0, i) = -r(0, i);
    r(i, 0) = -r(i, 0);
  }
  return r;  // (0, 0) is negated twice: S * M * S with S = diag(-1, 1, 1, 1)
}

bool finite(float f) { return std::isfinite(f); }

// 0 stands for a type that is not read, such as a 2x2 or 3x3 matrix. Callers that accept a type
// from the file have to refuse on 0 before using it as a size.
int componentCount(int type) {
  switch (type) {
    case TINYGLTF_TYPE_SCALAR: return 1;
    case TINYGLTF_TYPE_VEC2: return 2;
    case TINYGLTF_TYPE_VEC3: return 3;
    case TINYGLTF_TYPE_VEC4: return 4;
    case TINYGLTF_TYPE_MAT4: return 16;
    default: return 0;
  }
}

// As with componentCount, 0 means unknown and must not reach the stride arithmetic.
int componentBytes(int componentType) {
  switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
    default: return 0;
  }
}

// One component as a float; integers as they are, or mapped to 0..1 / -1..1 when normalised.
float component(const unsigned char* p, int componentType, bool normalized) {
  switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_FLOAT: {
      float f;
      // Copied rather than read through a cast pointer, because nothing checks that an accessor's
      // data is aligned for its type. The file's little-endian bytes are taken in the machine's
      // own order.
      std::memcpy(&f, p, 4);
      return f;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return normalized ? p[0] / 255.0f : p[0];
    case TINYGLTF_COMPONENT_TYPE_BYTE: {
      const auto v = static_cast<std::int8_t>(p[0]);
      // The signed range has one more step below zero than above: -128 / 127 is about -1.008, so
      // the result is held at -1.
      return normalized ? std::max(v / 127.0f, -1.0f) : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
      std::uint16_t v;
      std::memcpy(&v, p, 2);
      return normalized ? v / 65535.0f : v;
    }
    case TINYGLTF_COMPONENT_TYPE_SHORT: {
      std::int16_t v;
      std::memcpy(&v, p, 2);
      return normalized ? std::max(v / 32767.0f, -1.0f) : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
      std::uint32_t v;
      std::memcpy(&v, p, 4);
      // A float holds whole numbers exactly up to 16,777,216, far above kMaxVertices, so valid
      // vertex indices survive the trip through float. The normalised flag has no effect on this
      // type.
      return static_cast<float>(v);
    }
    default: return 0;
  }
}

// Copies accessor data out of the parsed file into plain vectors. Both readers work in the same
// order: the accessor must exist, its type must fit, its count must be within the limit, its bytes
// must lie inside the buffer, and only then is anything read. A failed check leaves through
// refuse.
class Reader {
 public:
  explicit Reader(const tinygltf::Model& g) : g_(g) {}

  /// The accessor's elements as floats, `components` per element; every byte checked to lie in
  /// its buffer. `what` names the data in messages.
  std::vector<float> floats(int accessorIndex, std::initializer_list<int> allowedTypes, const std::string& what,
                            int* componentsOut = nullptr, std::size_t maxCount = kMaxVertices) const {
    const tinygltf::Accessor& a = accessor(accessorIndex, what);
    // The callers rely on this to know how many floats belong to an element, for example when they
    // divide a POSITION's size by 3.
    if (std::find(allowedTypes.begin(), allowedTypes.end(), a.type) == allowedTypes.end())
      refuse(what + " has an unexpected element type");
    const int comps = componentCount(a.type);
    const int bytes = componentBytes(a.componentType);
    if (comps == 0 || bytes == 0) refuse(what + " has an unknown component type");
    // Comes before the output vector is sized, so a large count in the file cannot cause a large
    // allocation by itself.
    if (a.count > maxCount)
      refuse(what + " has " + std::to_string(a.count) + " elements, more than " + std::to_string(maxCount));
    const unsigned char* base = nullptr;
    std::size_t stride = 0;
    locate(a, static_cast<std::size_t>(comps) * static_cast<std::size_t>(bytes), what, base, stride);
    std::vector<float> out(a.count * static_cast<std::size_t>(comps));
    // Elements may be interleaved in the buffer but come out packed. With float VEC3 elements at a
    // stride of 24, element 2's y is read 2 * 24 + 4 = 52 bytes past `base` and stored at out[7].
    for (std::size_t i = 0; i < a.count; ++i)
      for (int c = 0; c < comps; ++c) {
        const float v = component(base + i * stride + static_cast<std::size_t>(c * bytes), a.componentType,
                                  a.normalized);
        // Stopped here so that later arithmetic on positions, weights and key times does not have
        // to deal with NaN or infinity.
        if (!finite(v)) refuse(what + " holds a number that is not finite");
        out[i * static_cast<std::size_t>(comps) + static_cast<std::size_t>(c)] = v;
      }
    // Needed where more than one type is allowed, as for colours with three or four components.
    if (componentsOut) *componentsOut = comps;
    return out;
  }

  /// An accessor of unsigned integers (indices, joint numbers).
  std::vector<std::uint32_t> integers(int accessorIndex, int type, const std::string& what, std::size_t maxCount) const {
    const tinygltf::Accessor& a = accessor(accessorIndex, what);
    if (a.type != type) refuse(what + " has an unexpected element type");
    // Signed and float data are refused, so a negative joint number or index cannot turn into a
    // huge unsigned one.
    if (a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
        a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
        a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
      refuse(what + " is not of unsigned integers");
    if (a.count > maxCount)
      refuse(what + " has " + std::to_string(a.count) + " elements, more than " + std::to_string(maxCount));
    const int comps = componentCount(a.type);
    const int bytes = componentBytes(a.componentType);
    const unsigned char* base = nullptr;
    std::size_t stride = 0;
    locate(a, static_cast<std::size_t>(comps) * static_cast<std::size_t>(bytes), what, base, stride);
    // The components are fetched with normalising off, whatever the accessor says, since these
    // numbers are used as indices: a joint byte of 5 must stay 5, not become 5 / 255.
    std::vector<std::uint32_t> out(a.count * static_cast<std::size_t>(comps));
    for (std::size_t i = 0; i < a.count; ++i)
      for (int c = 0; c < comps; ++c)
        out[i * static_cast<std::size_t>(comps) + static_cast<std::size_t>(c)] = static_cast<std::uint32_t>(
            component(base + i * stride + static_cast<std::size_t>(c * bytes), a.componentType, false));
    return out;
  }

 private:
  // Negative indices are refused too; -1 is what a missing reference looks like here. Sparse
  // accessors keep replacement values in a separate place that locate does not look at, so reading
  // one would give wrong numbers without any sign of it.
  const tinygltf::Accessor& accessor(int index, const std::string& what) const {
    if (index < 0 || static_cast<std::size_t>(index) >= g_.accessors.size())
      refuse(what + " names an accessor that does not exist");
    const tinygltf::Accessor& a = g_.accessors[static_cast<std::size_t>(index)];
    if (a.sparse.isSparse) refuse(what + " is a sparse accessor (not read)");
    return a;
  }

  // Finds where the accessor's first element starts and how far apart elements are, after
  // following accessor, view and buffer. `base` points into the parsed file's buffer and is valid
  // only while that buffer is.
  void locate(const tinygltf::Accessor& a, std::size_t elementBytes, const std::string& what,
              const unsigned char*& base, std::size_t& stride) const {
    if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= g_.bufferViews.size())
      refuse(what + " has no buffer view");
    const tinygltf::BufferView& v = g_.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (v.buffer < 0 || static_cast<std::size_t>(v.buffer) >= g_.buffers.size()) refuse(what + " has no buffer");
    const std::vector<unsigned char>& data = g_.buffers[static_cast<std::size_t>(v.buffer)].data;
    // A stride of 0 means tightly packed, so float VEC3 elements then follow each other every 12
    // bytes.
    stride = v.byteStride != 0 ? v.byteStride : elementBytes;
    if (stride < elementBytes) refuse(what + ": its elements overlap (stride below element size)");
    // All sizes are below 2^32 here (the file is at most kMaxModelFileBytes), so none of these
    // sums can wrap in 64 bits.
    const std::uint64_t viewEnd = std::uint64_t(v.byteOffset) + v.byteLength;
    if (v.byteOffset > data.size() || viewEnd > data.size()) refuse(what + ": its buffer view lies outside its buffer");
    // An empty accessor is accepted. It has to leave before `count - 1` below, which would wrap to
    // a huge number; the pointer set here is never read, as the callers' loops do not run.
    if (a.count == 0) {
      base = data.data();
      return;
    }
    const std::uint64_t first = std::uint64_t(v.byteOffset) + a.byteOffset;
    // The last element needs only its own bytes, not a whole stride. Ten 12-byte elements at a
    // stride of 32 need 9 * 32 + 12 = 300 bytes, and asking for 320 would refuse interleaved data
    // that fits.
    const std::uint64_t end = first + std::uint64_t(stride) * (a.count - 1) + elementBytes;
    if (a.byteOffset > v.byteLength || end > viewEnd) refuse(what + " runs past the end of its buffer view");
    base = data.data() + first;
  }

  // Only a reference, so the parsed file has to outlive the Reader. The vectors it hands out are
  // copies and do not depend on it.
  const tinygltf::Model& g_;
};

// Gives a node's local pose in the engine's handedness, from either a 16-number matrix or separate
// parts. When a matrix is present the separate parts are ignored, and a part the file leaves out
// keeps JointPose's default.
JointPose nodePose(const tinygltf::Node& n, const std::string& what) {
  JointPose p;
  // Checked after narrowing, because a double can be finite and still too large for a float: 1e300
  // becomes infinity.
  auto num = [&](double d) {
    const auto f = static_cast<float>(d);
    if (!finite(f)) refuse(what + " has a transform that is not finite");
    return f;
  };
  if (n.matrix.size() == 16) {
    Mat4 m;
    // glTF lists the matrix column by column and the numbers are copied in that order. The reads
    // below, with translation in (0, 3) to (2, 3), depend on Mat4 storing its columns the same
    // way.
    for (int i = 0; i < 16; ++i) m.m[static_cast<std::size_t>(i)] = num(n.matrix[static_cast<std::size_t>(i)]);
    // Decomposed without shear, as glTF requires of node matrices.
    p.translation = {m(0, 3), m(1, 3), m(2, 3)};
    // Each column is a rotated axis times its scale, so its length is the scale and what remains
    // is the rotation.
    Vec3 cols[3];
    for (int c = 0; c < 3; ++c) {
      cols[c] = {m(0, c), m(1, c), m(2, c)};
      const float len = std::sqrt(dot(cols[c], cols[c]));
      (c == 0 ? p.scale.x : c == 1 ? p.scale.y : p.scale.z) = len;
      // A column flattened to zero stays zero instead of being divided by its length, which would
      // give NaN.
      if (len > 0) cols[c] = cols[c] * (1.0f / len);
    }
    // For a matrix that only flips x, the lengths are 1, 1, 1 and this product is -1. The scale
    // becomes (-1, 1, 1) and the first column turns back to (1, 0, 0), leaving a pure rotation,
    // which a quaternion can express.
    if (dot(cross(cols[0], cols[1]), cols[2]) < 0) {  // a mirroring matrix: carry it in the scale
      p.scale.x = -p.scale.x;
      cols[0] = cols[0] * -1.0f;
    }
    const float r00 = cols[0].x, r11 = cols[1].y, r22 = cols[2].z;
    const float trace = r00 + r11 + r22;
    Quat q;
    // The branches pick the quaternion component that is largest, so the division by `s` stays
    // away from zero. The identity has trace 3, giving s = 4 and w = 1. A half turn about y has
    // diagonal (-1, 1, -1) and trace -1, so it takes the r11 branch, where s = 4 and q = (0, 1, 0,
    // 0).
    if (trace > 0) {
      const float s = std::sqrt(trace + 1.0f) * 2;
      q = {(cols[1].z - cols[2].y) / s, (cols[2].x - cols[0].z) / s, (cols[0].y - cols[1].x) / s, 0.25f * s};
    } else if (r00 > r11 && r00 > r22) {
      const float s = std::sqrt(1.0f + r00 - r11 - r22) * 2;
      q = {0.25f * s, (cols[1].x + cols[0].y) / s, (cols[2].x + cols[0].z) / s, (cols[1].z - cols[2].y) / s};
    } else if (r11 > r22) {
      const float s = std::sqrt(1.0f + r11 - r00 - r22) * 2;
      q = {(cols[1].x + cols[0].y) / s, 0.25f * s, (cols[2].y + cols[1].z) / s, (cols[2].x - cols[0].z) / s};
    } else {
      const float s = std::sqrt(1.0f + r22 - r00 - r11) * 2;
      q = {(cols[2].x + cols[0].z) / s, (cols[2].y + cols[1].z) / s, 0.25f * s, (cols[0].y - cols[1].x) / s};
    }
    p.rotation = q.normalized();
  } else {
    if (n.translation.size() == 3)
      p.translation = {num(n.translation[0]), num(n.translation[1]), num(n.translation[2])};
    if (n.rotation.size() == 4)
      p.rotation = Quat{num(n.rotation[0]), num(n.rotation[1]), num(n.rotation[2]), num(n.rotation[3])}.normalized();
    if (n.scale.size() == 3) p.scale = {num(n.scale[0]), num(n.scale[1]), num(n.scale[2])};
  }
  // Mirroring every local pose is enough to mirror the whole tree: (S * A * S) * (S * B * S) is S
  // * (A * B) * S, as the inner pair cancels. The scale is left alone, since flipping x twice does
  // not change a diagonal matrix.
  p.translation = mirror(p.translation);
  p.rotation = mirror(p.rotation);
  return p;
}

std::string inQuotes(const std::string& s) { return "'" + s + "'"; }

Rgba8 toRgba8(float r, float g, float b, float a) {
  auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return {byte(r), byte(g), byte(b), byte(a)};
}

// Appends one glTF mesh's triangles to `out`. `skinJoints` > 0 for the skinned mesh: its joint
// numbers must be below it.
void readMesh(const tinygltf::Model& g, const Reader& r, int meshIndex, int skinJoints, Mesh& out) {
  // `meshIndex` is used unchecked here; convert has already compared it with the mesh count.
  const tinygltf::Mesh& gm = g.meshes[static_cast<std::size_t>(meshIndex)];
  out.name = gm.name;
  const std::string meshWhat = "mesh " + inQuotes(gm.name.empty() ? std::to_string(meshIndex) : gm.name);
  for (std::size_t pi = 0; pi < gm.primitives.size(); ++pi) {
    const tinygltf::Primitive& p = gm.primitives[pi];
    const std::string what = meshWhat + (gm.primitives.size() > 1 ? " part " + std::to_string(pi) : "");
    if (p.mode != TINYGLTF_MODE_TRIANGLES)
      refuse(what + " is not made of triangles (mode " + std::to_string(p.mode) + ")");
    // -1 means the part lacks the attribute, which works as a marker because a real accessor index
    // is never negative.
    auto attr = [&](const char* name) {
      auto it = p.attributes.find(name);
      return it == p.attributes.end() ? -1 : it->second;
    };
    const int posAcc = attr("POSITION");
    if (posAcc < 0) refuse(what + " has no POSITION");
    const std::vector<float> pos = r.floats(posAcc, {TINYGLTF_TYPE_VEC3}, what + " POSITION");
    const std::size_t n = pos.size() / 3;
    // Parts share one vertex list, while each part's indices count from its own first vertex. If
    // 100 vertices are already there, index 5 of this part becomes 105.
    const std::size_t first = out.positions.size();
    // The limit inside `floats` holds for one part; this one holds for the sum of all parts.
    if (first + n > kMaxVertices) refuse(meshWhat + " has more than " + std::to_string(kMaxVertices) + " vertices");

    std::vector<float> nor;
    if (attr("NORMAL") >= 0) {
      nor = r.floats(attr("NORMAL"), {TINYGLTF_TYPE_VEC3}, what + " NORMAL");
      // Both lists have three floats per vertex, so equal sizes mean equal counts. The vertex loop
      // below indexes all lists with the same `i` and relies on these comparisons.
      if (nor.size() != pos.size()) refuse(what + " NORMAL has a count unlike POSITION's");
    }
    std::vector<float> col;
    int colComps = 0;
    if (attr("COLOR_0") >= 0) {
      col = r.floats(attr("COLOR_0"), {TINYGLTF_TYPE_VEC3, TINYGLTF_TYPE_VEC4}, what + " COLOR_0", &colComps);
      // `colComps` is 3 or 4 at this point, as `floats` has refused the other types, so the
      // division is by a nonzero number.
      if (col.size() / static_cast<std::size_t>(colComps) != n) refuse(what + " COLOR_0 has a count unlike POSITION's");
    }
    // White leaves the vertex colours unchanged when the part has no material.
    float base[4] = {1, 1, 1, 1};
    bool team = false;
    if (p.material >= 0) {
      if (static_cast<std::size_t>(p.material) >= g.materials.size())
        refuse(what + " names a material that does not exist");
      const tinygltf::Material& m = g.materials[static_cast<std::size_t>(p.material)];
      // Only a material named exactly "Team" marks its vertices. The flag is stored per vertex, so
      // one mesh can mix marked and unmarked parts.
      team = m.name == "Team";
      const auto& f = m.pbrMetallicRoughness.baseColorFactor;
      for (std::size_t i = 0; i < 4 && i < f.size(); ++i) {
        base[i] = static_cast<float>(f[i]);
        if (!finite(base[i])) refuse(what + ": its material's colour is not finite");
      }
    }
    std::vector<std::uint32_t> jnt;
    std::vector<float> wgt;
    if (skinJoints > 0) {
      if (attr("JOINTS_0") < 0 || attr("WEIGHTS_0") < 0) refuse(what + " is skinned but has no JOINTS_0 or WEIGHTS_0");
      jnt = r.integers(attr("JOINTS_0"), TINYGLTF_TYPE_VEC4, what + " JOINTS_0", kMaxVertices);
      wgt = r.floats(attr("WEIGHTS_0"), {TINYGLTF_TYPE_VEC4}, what + " WEIGHTS_0");
      if (jnt.size() != n * 4 || wgt.size() != n * 4)
        refuse(what + " JOINTS_0 or WEIGHTS_0 has a count unlike POSITION's");
    }

    // Each pass appends one entry to every per-vertex list, which keeps them the same length.
    // Joints and weights are added only for a skinned mesh, and then for all its parts, since
    // `skinJoints` is the same for the whole mesh.
    for (std::size_t i = 0; i < n; ++i) {
      out.positions.push_back(mirror(Vec3{pos[3 * i], pos[3 * i + 1], pos[3 * i + 2]}));
      // Without normals in the file, every vertex faces straight up.
      out.normals.push_back(nor.empty() ? Vec3{0, 1, 0} : mirror(Vec3{nor[3 * i], nor[3 * i + 1], nor[3 * i + 2]}));
      // The ones fill in what is missing: all four without vertex colours, or just the alpha when
      // the colours have three components.
      float c[4] = {1, 1, 1, 1};
      for (int k = 0; k < colComps; ++k)
        c[k] = col[i * static_cast<std::size_t>(colComps) + static_cast<std::size_t>(k)];
      // Vertex colour and material colour are multiplied before rounding: 0.5 times 0.5 is 0.25,
      // stored as 64.
      out.colors.push_back(toRgba8(c[0] * base[0], c[1] * base[1], c[2] * base[2], c[3] * base[3]));
      out.team.push_back(team ? 1 : 0);
      if (skinJoints > 0) {
        std::array<std::uint8_t, 4> j{};
        Vec4 w{wgt[4 * i], wgt[4 * i + 1], wgt[4 * i + 2], wgt[4 * i + 3]};
        float sum = 0;
        for (int k = 0; k < 4; ++k) {
          const float wk = k == 0 ? w.x : k == 1 ? w.y : k == 2 ? w.z : w.w;
          const std::uint32_t jk = jnt[4 * i + static_cast<std::size_t>(k)];
          if (wk < 0) refuse(what + " WEIGHTS_0 holds a negative weight");
          // Joint numbers in slots with zero weight are not checked, as they have no influence.
          // They are replaced by 0 below, so every stored number is a valid index when convert
          // remaps them.
          if (wk > 0 && jk >= static_cast<std::uint32_t>(skinJoints))
            refuse(what + " JOINTS_0 names joint " + std::to_string(jk) + " of a skin with " +
                   std::to_string(skinJoints));
          j[static_cast<std::size_t>(k)] = wk > 0 ? static_cast<std::uint8_t>(jk) : 0;
          sum += wk;
        }
        // Weights are scaled to add up to 1, so (2, 1, 1, 0) becomes (0.5, 0.25, 0.25, 0). When
        // all four are zero, every slot of `j` was set to 0 above, so the full weight goes to
        // entry 0 of the skin's joint list.
        if (sum > 0) w = w * (1.0f / sum);
        else w = {1, 0, 0, 0};  // no weight at all: follows the first joint listed
        out.joints.push_back(j);
        out.weights.push_back(w);
      }
    }

    if (p.indices >= 0) {
      const std::vector<std::uint32_t> idx = r.integers(p.indices, TINYGLTF_TYPE_SCALAR, what + " indices", kMaxIndices);
      if (idx.size() % 3 != 0) refuse(what + " has an index count that is not a multiple of 3");
      if (out.indices.size() + idx.size() > kMaxIndices) refuse(meshWhat + " has too many triangles");
      for (std::size_t i = 0; i < idx.size(); i += 3) {
        // Compared with this part's own vertex count before `first` is added, so a part cannot
        // reach into the vertices of another.
        for (std::size_t k = 0; k < 3; ++k)
          if (idx[i + k] >= n) refuse(what + " has an index past its vertices");
        // The mirror turns each triangle inside out; swapping two corners turns it back.
        out.indices.push_back(static_cast<std::uint32_t>(first + idx[i]));
        // Corners 0, 1, 2 are stored as 0, 2, 1.
        out.indices.push_back(static_cast<std::uint32_t>(first + idx[i + 2]));
        out.indices.push_back(static_cast<std::uint32_t>(first + idx[i + 1]));
      }
    } else {
      // Without indices every three vertices form a triangle. Six vertices give the indices 0, 2,
      // 1, 3, 5, 4, with the same corner swap as above.
      if (n % 3 != 0) refuse(what + " has a vertex count that is not a multiple of 3");
      for (std::size_t i = 0; i < n; i += 3)
        for (std::size_t k : {std::size_t{0}, std::size_t{2}, std::size_t{1}})
          out.indices.push_back(static_cast<std::uint32_t>(first + i + k));
    }
  }
}

// The stages depend on each other in this order: parents, scene order, skin, meshes, clips. The
// skin needs `nodeIndex`, and both meshes and clips need `jointOfSkinIndex`. Broken references
// leave as a Refusal, and the half-built model is then dropped.
std::shared_ptr<Model> convert(const tinygltf::Model& g, const std::string& name, bool& hasSkinOut) {
  auto model = std::make_shared<Model>();
  model->file = name;
  const Reader r(g);
  if (g.nodes.size() > kMaxNodes)
    refuse("it has " + std::to_string(g.nodes.size()) + " nodes, more than " + std::to_string(kMaxNodes));

  // Each node's parent, checking that the nodes form a forest.
  std::vector<int> parent(g.nodes.size(), -1);
  for (std::size_t i = 0; i < g.nodes.size(); ++i)
    for (int c : g.nodes[i].children) {
      if (c < 0 || static_cast<std::size_t>(c) >= g.nodes.size())
        refuse("node " + std::to_string(i) + " has a child that does not exist");
      // A node listed as its own child is caught here too, and so is a child listed twice, even by
      // the same parent.
      if (parent[static_cast<std::size_t>(c)] != -1 || static_cast<std::size_t>(c) == i)
        refuse("node " + std::to_string(c) + " has more than one parent");
      parent[static_cast<std::size_t>(c)] = static_cast<int>(i);
    }
  // Two nodes that are each other's child have one parent each and pass the check above; their
  // climb exceeds two steps and is caught here. Nodes outside the scene are tested as well.
  for (std::size_t i = 0; i < g.nodes.size(); ++i) {  // a cycle has no root above it
    std::size_t steps = 0;
    for (int n = static_cast<int>(i); n >= 0; n = parent[static_cast<std::size_t>(n)])
      if (++steps > g.nodes.size()) refuse("the nodes' parents go round in a circle");
  }

  // The default scene's nodes, parents first (all roots when the file has no scene).
  std::vector<int> roots;
  if (!g.scenes.empty()) {
    // A missing or invalid default scene falls back to the first one.
    const int s = g.defaultScene >= 0 && static_cast<std::size_t>(g.defaultScene) < g.scenes.size() ? g.defaultScene : 0;
    roots = g.scenes[static_cast<std::size_t>(s)].nodes;
  } else {
    for (std::size_t i = 0; i < g.nodes.size(); ++i)
      if (parent[i] < 0) roots.push_back(static_cast<int>(i));
  }
  // Stays -1 for nodes the chosen scene does not reach. Later stages use that to skip such nodes
  // or to refuse a joint among them.
  std::vector<int> nodeIndex(g.nodes.size(), -1);  // glTF node -> Model::nodes
  std::vector<int> stack;
  // Pushed last to first, so that the stack hands the roots back in the file's order.
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
    if (*it < 0 || static_cast<std::size_t>(*it) >= g.nodes.size())
      refuse("the scene names a node that does not exist");
    if (parent[static_cast<std::size_t>(*it)] != -1)
      refuse("the scene lists node " + std::to_string(*it) + ", which has a parent");
    stack.push_back(*it);
  }
  int skinnedNode = -1;
  // Walks depth first and gives a node its place before its children are pushed, so a parent's
  // index is known when a child needs it. A root 0 with children 2 and 1 gives the order 0, 2, 1,
  // so node 2 lands at index 1.
  while (!stack.empty()) {
    const int gi = stack.back();
    stack.pop_back();
    // Only a root listed twice can get here: a child has a single parent, and a node with a parent
    // was refused as a root.
    if (nodeIndex[static_cast<std::size_t>(gi)] != -1) refuse("the scene lists node " + std::to_string(gi) + " twice");
    const tinygltf::Node& gn = g.nodes[static_cast<std::size_t>(gi)];
    ModelNode mn;
    mn.name = gn.name;
    const int p = parent[static_cast<std::size_t>(gi)];
    mn.parent = p >= 0 ? nodeIndex[static_cast<std::size_t>(p)] : -1;
    mn.local = nodePose(gn, "node " + inQuotes(gn.name));
    if (gn.mesh >= 0) {
      if (static_cast<std::size_t>(gn.mesh) >= g.meshes.size())
        refuse("node " + inQuotes(gn.name) + " names a mesh that does not exist");
      // Only the first skinned node in scene order counts as the model's skinned one. Others with
      // a skin are read like plain meshes, without joints and weights.
      if (gn.skin >= 0 && skinnedNode < 0) skinnedNode = gi;
    }
    nodeIndex[static_cast<std::size_t>(gi)] = static_cast<int>(model->nodes.size());
    model->nodes.push_back(std::move(mn));
    for (auto c = gn.children.rbegin(); c != gn.children.rend(); ++c) stack.push_back(*c);
  }

  // The skin: joints reordered parents first; JOINTS_0 numbers are remapped to the new order.
  std::vector<int> jointOfSkinIndex;
  if (skinnedNode >= 0) {
    // The index is known not to be negative, as `skinnedNode` is set only for nodes with a skin,
    // so just the upper bound is tested.
    const int skinIndex = g.nodes[static_cast<std::size_t>(skinnedNode)].skin;
    if (static_cast<std::size_t>(skinIndex) >= g.skins.size()) refuse("a node names a skin that does not exist");
    const tinygltf::Skin& skin = g.skins[static_cast<std::size_t>(skinIndex)];
    if (skin.joints.empty()) refuse("its skin has no joints");
    if (skin.joints.size() > static_cast<std::size_t>(kMaxJoints))
      refuse("its skin has " + std::to_string(skin.joints.size()) + " joints, more than " + std::to_string(kMaxJoints));
    // The place of each node in the skin's joint list, or -1 for nodes that are not joints. It
    // also reveals a node listed twice.
    std::vector<int> skinIndexOfNode(g.nodes.size(), -1);
    for (std::size_t j = 0; j < skin.joints.size(); ++j) {
      const int n = skin.joints[j];
      if (n < 0 || static_cast<std::size_t>(n) >= g.nodes.size())
        refuse("its skin names a joint node that does not exist");
      if (skinIndexOfNode[static_cast<std::size_t>(n)] != -1)
        refuse("its skin lists node " + std::to_string(n) + " twice");
      // The rest pose is taken from the model's own node list, where nodes outside the scene have
      // no entry.
      if (nodeIndex[static_cast<std::size_t>(n)] < 0)
        refuse("its skin's joint node " + std::to_string(n) + " is not in the scene");
      skinIndexOfNode[static_cast<std::size_t>(n)] = static_cast<int>(j);
    }
    // The identity is what glTF prescribes when a skin gives no inverse bind matrices.
    std::vector<Mat4> inverseBind(skin.joints.size(), Mat4::identity());
    if (skin.inverseBindMatrices >= 0) {
      const std::vector<float> m = r.floats(skin.inverseBindMatrices, {TINYGLTF_TYPE_MAT4},
                                            "its skin's inverse bind matrices");
      if (m.size() != 16 * skin.joints.size()) refuse("its skin's inverse bind matrices do not match its joints");
      for (std::size_t j = 0; j < skin.joints.size(); ++j) {
        Mat4 mat;
        std::copy(m.begin() + static_cast<std::ptrdiff_t>(16 * j), m.begin() + static_cast<std::ptrdiff_t>(16 * j + 16),
                  mat.m.begin());
        // Mirrored like the node poses, so that joint matrices and inverse binds belong to the
        // same space as the mirrored vertices.
        inverseBind[j] = mirror(mat);
      }
    }
    // Scene order already puts parents first.
    std::vector<int> order(skin.joints.size());
    // order[k] is the skin index that moves to place k, and `jointOfSkinIndex` is its inverse. If
    // the skin's joints sit at scene places 5, 2 and 3, `order` becomes 1, 2, 0 and
    // `jointOfSkinIndex` 2, 0, 1.
    for (std::size_t j = 0; j < order.size(); ++j) order[j] = static_cast<int>(j);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
      return nodeIndex[static_cast<std::size_t>(skin.joints[static_cast<std::size_t>(a)])] <
             nodeIndex[static_cast<std::size_t>(skin.joints[static_cast<std::size_t>(b)])];
    });
    jointOfSkinIndex.assign(skin.joints.size(), -1);
    for (std::size_t k = 0; k < order.size(); ++k)
      jointOfSkinIndex[static_cast<std::size_t>(order[k])] = static_cast<int>(k);
    Skeleton& sk = model->skeleton;
    // -2 means no root joint seen yet, -1 that root joints have no parent, and other values name
    // the glTF node above them. All roots have to agree, because the skeleton has a single
    // `rootTransform`.
    int rootParentNode = -2;
    for (int sj : order) {
      const int gnode = skin.joints[static_cast<std::size_t>(sj)];
      Joint joint;
      joint.name = g.nodes[static_cast<std::size_t>(gnode)].name;
      joint.rest = model->nodes[static_cast<std::size_t>(nodeIndex[static_cast<std::size_t>(gnode)])].local;
      joint.inverseBind = inverseBind[static_cast<std::size_t>(sj)];
      // The parent joint is the nearest ancestor in the skin; nodes between are not allowed,
      // since a clip could not move them.
      const int pn = parent[static_cast<std::size_t>(gnode)];
      // The parent joint is already in the skeleton, thanks to the sort, so `joint.parent` is
      // lower than the joint's own index.
      if (pn >= 0 && skinIndexOfNode[static_cast<std::size_t>(pn)] >= 0) {
        joint.parent = jointOfSkinIndex[static_cast<std::size_t>(skinIndexOfNode[static_cast<std::size_t>(pn)])];
      } else {
        if (rootParentNode != -2 && rootParentNode != pn) refuse("its skin's root joints hang under different nodes");
        rootParentNode = pn;
      }
      sk.joints.push_back(std::move(joint));
    }
    // Keeps the placement of nodes above the skeleton, which are no joints themselves. The glTF
    // number is translated first, as nodeWorld expects an index into Model::nodes.
    if (rootParentNode >= 0) sk.rootTransform = model->nodeWorld(nodeIndex[static_cast<std::size_t>(rootParentNode)]);
    // Makes Skeleton::find unambiguous for named joints. Unnamed ones may repeat.
    for (std::size_t i = 0; i < sk.joints.size(); ++i) {
      const std::string& n = sk.joints[i].name;
      for (std::size_t k = 0; k < i; ++k)
        if (!n.empty() && sk.joints[k].name == n) refuse("two joints are named " + inQuotes(n));
    }
  }

  // Meshes, one per glTF mesh the scene's nodes use (the skinned one with joint numbers).
  std::vector<int> meshOf(g.meshes.size(), -1);
  // Goes through the nodes in file order, not scene order, and skips those outside the scene, so
  // meshes used by no scene node are not read.
  for (std::size_t gi = 0; gi < g.nodes.size(); ++gi) {
    const int ni = nodeIndex[gi];
    const tinygltf::Node& gn = g.nodes[gi];
    if (ni < 0 || gn.mesh < 0) continue;
    const bool skinned = static_cast<int>(gi) == skinnedNode;
    const std::size_t gm = static_cast<std::size_t>(gn.mesh);
    // Nodes that share a mesh share one copy. The skinned node reads its own even when a plain
    // node brought the mesh in earlier, because that copy has no joints and weights.
    if (meshOf[gm] < 0 || skinned) {
      Mesh mesh;
      readMesh(g, r, gn.mesh, skinned ? static_cast<int>(jointOfSkinIndex.size()) : 0, mesh);
      if (skinned) {
        // From the skin's numbering to the skeleton's parents-first order. The lookup stays in
        // range because readMesh stored only numbers below the joint count.
        for (auto& j : mesh.joints)
          for (auto& k : j) k = static_cast<std::uint8_t>(jointOfSkinIndex[k]);
        model->skinnedMesh = static_cast<int>(model->meshes.size());
      }
      meshOf[gm] = static_cast<int>(model->meshes.size());
      model->meshes.push_back(std::move(mesh));
    }
    model->nodes[static_cast<std::size_t>(ni)].mesh = meshOf[gm];
  }
  hasSkinOut = skinnedNode >= 0;

  // Clips: tracks of the skeleton's joints. Channels on other nodes are not played.
  std::vector<int> jointOfNode(g.nodes.size(), -1);
  // Chains the two maps, from node to skin entry to skeleton joint. Without a skin every node
  // keeps -1, so clips end up without tracks.
  if (skinnedNode >= 0) {
    const tinygltf::Skin& skin = g.skins[static_cast<std::size_t>(g.nodes[static_cast<std::size_t>(skinnedNode)].skin)];
    for (std::size_t j = 0; j < skin.joints.size(); ++j)
      jointOfNode[static_cast<std::size_t>(skin.joints[j])] = jointOfSkinIndex[j];
  }
  for (std::size_t ai = 0; ai < g.animations.size(); ++ai) {
    const tinygltf::Animation& ga = g.animations[ai];
    AnimationClip clip;
    // Unnamed clips are named after their place in the file, counted from 0, so the first is "clip
    // 0".
    clip.name = ga.name.empty() ? "clip " + std::to_string(ai) : ga.name;
    const std::string what = "clip " + inQuotes(clip.name);
    for (const tinygltf::AnimationChannel& ch : ga.channels) {
      if (ch.target_node < 0 || static_cast<std::size_t>(ch.target_node) >= g.nodes.size())
        refuse(what + " moves a node that does not exist");
      if (ch.sampler < 0 || static_cast<std::size_t>(ch.sampler) >= ga.samplers.size())
        refuse(what + " names a sampler that does not exist");
      // May be -1 for a node that is no joint. Such a translation, rotation or scale channel is
      // still read and checked below before it is dropped, so bad data in it refuses the file.
      const int joint = jointOfNode[static_cast<std::size_t>(ch.target_node)];
      JointTrack t;
      if (ch.target_path == "translation") t.property = JointTrack::Property::Translation;
      else if (ch.target_path == "rotation") t.property = JointTrack::Property::Rotation;
      else if (ch.target_path == "scale") t.property = JointTrack::Property::Scale;
      else continue;  // morph weights: not played
      const tinygltf::AnimationSampler& s = ga.samplers[static_cast<std::size_t>(ch.sampler)];
      t.times = r.floats(s.input, {TINYGLTF_TYPE_SCALAR}, what + " key times", nullptr, kMaxKeys);
      if (t.times.empty()) refuse(what + " has a track without keys");
      // Times must rise strictly, so no two keys share a moment. The first key may come later than
      // 0.
      for (std::size_t k = 0; k < t.times.size(); ++k)
        if (t.times[k] < 0 || (k > 0 && !(t.times[k] > t.times[k - 1])))
          refuse(what + " has key times that do not increase");
      const bool rotation = t.property == JointTrack::Property::Rotation;
      int comps = 0;
      const std::vector<float> v = r.floats(s.output, {rotation ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3},
                                            what + " key values", &comps, 3 * kMaxKeys);
      const bool cubic = s.interpolation == "CUBICSPLINE";
      const std::size_t per = cubic ? 3 : 1;  // cubic keys are (in-tangent, value, out-tangent): the values are kept
      // Ten cubic rotation keys need 10 * 3 * 4 = 120 floats; ten linear ones need 40. The copy
      // loop below relies on this match for its offsets.
      if (v.size() != t.times.size() * per * static_cast<std::size_t>(comps))
        refuse(what + " has key values that do not match its key times");
      if (joint < 0) continue;
      t.joint = joint;
      for (std::size_t k = 0; k < t.times.size(); ++k) {
        // Points at the key's value and, for cubic tracks, steps over the in-tangent first. Key 2
        // of a cubic translation starts at (2 * 3 + 1) * 3 = 21.
        const float* e = &v[(k * per + (cubic ? 1 : 0)) * static_cast<std::size_t>(comps)];
        if (rotation) {
          const Quat q = mirror(Quat{e[0], e[1], e[2], e[3]}.normalized());
          t.values.push_back({q.x, q.y, q.z, q.w});
        } else {
          // Translation is mirrored and scale is not, matching nodePose. Otherwise a clip would
          // move joints in a different space than their rest pose.
          const Vec3 p = t.property == JointTrack::Property::Translation ? mirror(Vec3{e[0], e[1], e[2]})
                                                                         : Vec3{e[0], e[1], e[2]};
          t.values.push_back({p.x, p.y, p.z, 0});
        }
      }
      // Keys A at 0 and B at 1 become A at 0, A just below 1, and B at 1, so interpolating between
      // keys shows the jump without a separate mode.
      if (s.interpolation == "STEP") {  // as linear keys: each value held until just before the next
        JointTrack stepped = t;
        stepped.times.clear();
        stepped.values.clear();
        for (std::size_t k = 0; k < t.times.size(); ++k) {
          if (k > 0) {
            const float before = std::nextafter(t.times[k], 0.0f);
            // Skipped when the two keys are neighbouring floats, as the extra key would share its
            // time with the previous one and break the strict order.
            if (before > stepped.times.back()) {
              stepped.times.push_back(before);
              stepped.values.push_back(t.values[k - 1]);
            }
          }
          stepped.times.push_back(t.times[k]);
          stepped.values.push_back(t.values[k]);
        }
        t = std::move(stepped);
      }
      // The clip lasts until the latest key of the tracks it keeps; dropped channels do not
      // lengthen it.
      clip.duration = std::max(clip.duration, t.times.back());
      clip.tracks.push_back(std::move(t));
    }
    // Made-up names take part as well, so an unnamed first clip clashes with one the file calls
    // "clip 0".
    for (const AnimationClip& other : model->clips)
      if (other.name == clip.name) refuse("two clips are named " + inQuotes(clip.name));
    model->clips.push_back(std::move(clip));
  }
  return model;
}

// Returns the first unmet need as text that follows "refused: ", or an empty string when all are
// met. Reading and the cache both use it, so the wording is the same either way.
std::string checkNeeds(const Model& m, const ModelNeeds& needs) {
  if (needs.skinned && m.skinnedMesh < 0) return "it has no skinned mesh";
  for (const std::string& c : needs.clips)
    if (!m.findClip(c)) return "it has no clip " + inQuotes(c);
  for (const std::string& j : needs.joints)
    if (m.skeleton.find(j) < 0) return "it has no joint " + inQuotes(j);
  for (const std::string& n : needs.nodes)
    if (m.findNode(n) < 0) return "it has no node " + inQuotes(n);
  return {};
}

// The container is checked here before the library reads it: every chunk must lie inside the
// bytes given (the library trusts the binary chunk's stated length a little too far).
std::string checkContainer(const unsigned char* data, std::size_t size) {
  // Does no bounds check of its own; each use below comes after a test that the four bytes are
  // there.
  auto u32 = [&](std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, data + at, 4);
    return v;
  };
  // The size is tested first, so the comparison does not touch bytes that are absent, as with an
  // empty file.
  if (size < 12 || std::memcmp(data, "glTF", 4) != 0) return "it is not a glTF binary file (.glb)";
  if (u32(4) != 2) return "its glTF version is " + std::to_string(u32(4)) + ", not 2";
  if (u32(8) != size)
    return "it is cut short or has bytes after its end (its header says " + std::to_string(u32(8)) +
           " bytes, the file has " + std::to_string(size) + ")";
  // The first chunk follows the 12-byte header of mark, version and total length.
  std::size_t at = 12;
  int chunk = 0;
  while (at < size) {
    // Remaining bytes are found by subtracting from `size`, which cannot wrap as `at` is below it.
    // Adding a length from the file to `at` could. In a file of 100 bytes the first chunk may hold
    // at most 100 - 12 - 8 = 80.
    if (size - at < 8) return "it ends inside a chunk header";
    const std::uint64_t length = u32(at);
    if (length > size - at - 8) return "chunk " + std::to_string(chunk) + " runs past the end of the file";
    if (chunk == 0 && u32(at + 4) != 0x4E4F534Au) return "its first chunk is not JSON";
    at += 8 + static_cast<std::size_t>(length);
    ++chunk;
  }
  // Reached when the file is the bare 12-byte header, as the loop then never runs.
  if (chunk == 0) return "it has no JSON chunk";
  return {};
}

// Reports success without decoding, so a model with embedded pictures still loads.
bool ignoreImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
  return true;  // textures are not drawn: colours come from the vertices and materials
}
// With the three callbacks after it, this keeps the parser away from the disk: no file exists,
// paths stay as given, and reads and writes fail with a message.
bool noFileExists(const std::string&, void*) { return false; }
std::string samePath(const std::string& p, void*) { return p; }
bool noFileRead(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
  if (err) *err += "a buffer in another file ('" + path + "') is not read: a model is one .glb\n";
  return false;
}
bool noFileWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
  if (err) *err += "no files are written while reading\n";
  return false;
}

// Parser messages can run over several lines; an error here is one sentence. Trailing blanks go
// first, so "a\nb\n" gives "a".
std::string firstLine(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  if (auto nl = s.find('\n'); nl != std::string::npos) s.erase(nl);
  return s;
}

}  // namespace

// On success the result holds a model, and on failure no model and a full error sentence. The
// cheap checks on size and container come before the parser, and the caller's needs come last,
// since they can only be tested on a finished model.
ModelResult readModel(const unsigned char* data, std::size_t size, const std::string& name, const ModelNeeds& needs) {
  ModelResult result;
  auto fail = [&](const std::string& why) {
    result.model.reset();
    result.error = "Model '" + name + "' refused: " + why;
    return result;
  };
  if (size > kMaxModelFileBytes) return fail("it is larger than " + std::to_string(kMaxModelFileBytes) + " bytes");
  if (std::string why = checkContainer(data, size); !why.empty()) return fail(why);

  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(&ignoreImage, nullptr);
  loader.SetFsCallbacks(tinygltf::FsCallbacks{&noFileExists, &samePath, &noFileRead, &noFileWrite, nullptr});
  tinygltf::Model g;
  std::string err, warn;
  bool ok = false;
  // If the parser throws, `ok` is still false, so the exception's text takes the same way out as
  // an ordinary parse error.
  try {
    ok = loader.LoadBinaryFromMemory(&g, &err, &warn, data, static_cast<unsigned int>(size), "");
  } catch (const std::exception& e) {  // the JSON reader throws on malformed text
    err = e.what();
  }
  if (!ok) return fail("it is not valid glTF (" + (err.empty() ? std::string("unreadable") : firstLine(err)) + ")");

  std::shared_ptr<Model> model;
  bool hasSkin = false;
  try {
    // Both ways out of the conversion end in an error text: a Refusal with its reason, and an
    // allocation failure with a general one.
    model = convert(g, name, hasSkin);
  } catch (const Refusal& r) { return fail(r.why); } catch (const std::bad_alloc&) {
    return fail("it asks for more memory than there is");
  }
  if (std::string why = checkNeeds(*model, needs); !why.empty()) return fail(why);
  result.model = std::move(model);
  return result;
}

namespace {
// Reads the file at `path`; messages call it `name`.
ModelResult readNamedFile(const std::string& path, const std::string& name, const ModelNeeds& needs) {
  ModelResult result;
  auto fail = [&](const std::string& why) {
    result.error = "Model '" + name + "' refused: " + why;
    return result;
  };
  std::error_code ec;
  // The error-code form does not throw. If the status cannot be read, its type counts as not
  // existing and the next line reports a missing file.
  const auto status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) return fail("there is no such file");
  if (!std::filesystem::is_regular_file(status)) return fail("it is not a file");
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return fail("its size cannot be read (" + ec.message() + ")");
  // Tested before the buffer is allocated, so an oversized file costs no memory. readModel repeats
  // the test for callers that bring their own bytes.
  if (size > kMaxModelFileBytes) return fail("it is larger than " + std::to_string(kMaxModelFileBytes) + " bytes");
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("it cannot be opened");
  std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
  // A file that shrank after its size was taken fails here. An empty one skips the read and is
  // refused by the container check instead.
  if (!bytes.empty() && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
    return fail("it cannot be read to its end");
  return readModel(bytes.data(), bytes.size(), name, needs);
}
}  // namespace

ModelResult readModelFile(const std::string& path, const ModelNeeds& needs) { return readNamedFile(path, path, needs); }

// Messages name the asset path the caller used, not the place on disk it resolves to. When it does
// not resolve, `why` supplies the reason and nothing is read.
ModelResult readModelAsset(std::string_view assetPath, const ModelNeeds& needs) {
  std::string why;
  if (auto file = paths::resolveAsset(assetPath, &why))
    return readNamedFile(file->string(), std::string(assetPath), needs);
  ModelResult r;
  r.error = "Model '" + std::string(assetPath) + "' refused: " + why;
  return r;
}

// --- the cache -----------------------------------------------------------------------------------

namespace {
// What reading one asset gave, good or bad, before any caller's needs are considered.
struct CacheEntry {
  ModelResult result;
  std::vector<std::string> reported;  // messages already logged for this asset
};
// Created on first use. The transparent comparison lets a string_view be looked up without
// building a string. Nothing here locks, so calls into the cache must not overlap between threads.
std::map<std::string, CacheEntry, std::less<>>& cache() {
  static std::map<std::string, CacheEntry, std::less<>> entries;
  return entries;
}
}  // namespace

// Reads an asset on its first request only; a failed read is remembered too and not tried again
// until `clear`. Returns null when the read failed or this caller's needs are unmet. The shared
// pointer keeps a model alive after the cache is cleared.
std::shared_ptr<const Model> ModelCache::get(std::string_view assetPath, const ModelNeeds& needs) {
  auto& entries = cache();
  auto it = entries.find(assetPath);
  if (it == entries.end()) {
    CacheEntry entry;
    // Read without this caller's needs, because the entry serves all callers: one that misses a
    // clip must not spoil the model for another that does not want it.
    entry.result = readModelAsset(assetPath);
    it = entries.emplace(std::string(assetPath), std::move(entry)).first;
  }
  CacheEntry& e = it->second;
  std::string error = e.result.error;
  if (e.result) {
    if (std::string why = checkNeeds(*e.result.model, needs); !why.empty())
      error = "Model '" + std::string(assetPath) + "' refused: " + why;
  }
  if (error.empty()) return e.result.model;
  // Each distinct message is logged once per asset, so asking every frame does not flood the log.
  // Callers with different needs can each add their own message.
  if (std::find(e.reported.begin(), e.reported.end(), error) == e.reported.end()) {
    e.reported.push_back(error);
    log::error(error + "; a plain shape is drawn instead");
  }
  return nullptr;
}

// Never reads a file: an asset nobody has asked for gives an empty string. Otherwise it returns
// the message most recently added for the asset, whichever caller's needs caused it; a repeated
// message does not move to the end.
std::string ModelCache::errorOf(std::string_view assetPath) {
  auto& entries = cache();
  auto it = entries.find(assetPath);
  if (it == entries.end()) return {};
  if (!it->second.reported.empty()) return it->second.reported.back();
  return it->second.result.error;
}

// Forgets failures and logged messages too, so the next `get` reads the file again and may log the
// same error once more.
void ModelCache::clear() { cache().clear(); }

}  // namespace engine
