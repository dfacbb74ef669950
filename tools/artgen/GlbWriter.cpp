/*
 * Builds flat-shaded triangles from simple convex shapes and packs a model made of them into .glb
 * bytes. The shape methods end in face(), which bakes the builder's current transform, colour,
 * joint and team flag into the vertices, so these must be set before a shape is added. writeGlb
 * then goes through materials, meshes, nodes, joints, skin and clips in that order, appending
 * binary data to one shared buffer in Writer and tying the parts together by index. Geometry stays
 * in engine coordinates until writeGlb and Writer mirror x on the way out.
 */
#include "tools/artgen/GlbWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "engine/math/Trig.h"
#include "engine/resources/TinyGltf.h"

namespace artgen {

namespace {
constexpr float kPi = 3.14159265358979f;

// A zero-length vector gives straight up instead of a division by zero, so a face without area
// still gets a unit normal.
Vec3 normalised(Vec3 v) {
  const float len = std::sqrt(dot(v, v));
  return len > 0 ? v * (1.0f / len) : Vec3{0, 1, 0};
}
}  // namespace

// --- shapes -----------------------------------------------------------------------------------

void MeshBuilder::face(const std::vector<Vec3>& corners, Vec3 inside) {
  std::vector<Vec3> p;
  for (Vec3 c : corners) p.push_back(transform.multiplyPoint3x4(c));
  // The inside point goes through the same transform as the corners, so the test below also holds
  // when the transform itself mirrors.
  const Vec3 in = transform.multiplyPoint3x4(inside);
  // The first three corners alone set the normal, so they must not lie on one line, and a fourth
  // or later corner must lie in their plane.
  Vec3 n = normalised(cross(p[1] - p[0], p[2] - p[0]));
  Vec3 centre{};
  for (Vec3 c : p) centre = centre + c;
  centre = centre * (1.0f / static_cast<float>(p.size()));
  if (dot(n, centre - in) < 0) {  // facing inwards: walk the corners the other way
    std::reverse(p.begin(), p.end());
    n = n * -1.0f;
  }
  Group& g = team ? team_ : plain_;
  const auto base = static_cast<std::uint32_t>(g.vertices.size());
  // Corners are not shared between faces: each face needs its own copies to carry its single
  // normal, which is what makes the shading flat.
  for (Vec3 c : p) g.vertices.push_back({c, n, color, joint});
  // A fan from the first corner: four corners give (0,1,2) and (0,2,3), and n corners give n - 2
  // triangles. This fills the outline properly because it is convex.
  for (std::uint32_t i = 1; i + 1 < p.size(); ++i) g.indices.insert(g.indices.end(), {base, base + i, base + i + 1});
}

// block() starts from the centre of the lower face, so the centre drops by half the height: centre
// y 1 with height 2 spans 0 to 2.
void MeshBuilder::box(Vec3 c, Vec3 s) { block(c - Vec3{0, s.y / 2, 0}, {s.x, s.z}, {s.x, s.z}, s.y); }

void MeshBuilder::block(Vec3 b, Vec2 s0, Vec2 s1, float h) {
  const Vec3 inside = b + Vec3{0, h / 2, 0};
  // Corners 0 to 3 run around the rectangle as (-x,-z), (+x,-z), (+x,+z), (-x,+z), so neighbouring
  // numbers share an edge. The y of the Vec2 sizes is the extent along z.
  auto corner = [&](int i, bool top) {
    const Vec2 s = top ? s1 : s0;
    const float x = (i == 1 || i == 2) ? s.x / 2 : -s.x / 2;
    const float z = (i >= 2) ? s.y / 2 : -s.y / 2;
    return b + Vec3{x, top ? h : 0, z};
  };
  face({corner(0, false), corner(1, false), corner(2, false), corner(3, false)}, inside);
  face({corner(0, true), corner(1, true), corner(2, true), corner(3, true)}, inside);
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) % 4;
    face({corner(i, false), corner(j, false), corner(j, true), corner(i, true)}, inside);
  }
}

void MeshBuilder::prism(Vec3 base, float r0, float r1, float h, int sides, float squash, float turnDegrees) {
  // A third of the way up the axis lies within a cone as well as a frustum, so face() can tell
  // outwards from inwards for either.
  const Vec3 inside = base + Vec3{0, h / 3, 0};
  auto ring = [&](float r, float y, int i) {
    // With 4 sides the corners fall at 0, 90, 180 and 270 degrees, on the axes; a turn of 45 makes
    // the sides face the axes instead. The squash comes after the turn, so it works along z
    // whatever the turn is.
    const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(sides) + turnDegrees * kPi / 180;
    return base + Vec3{r * engine::math::cos(a), y, r * engine::math::sin(a) * squash};
  };
  std::vector<Vec3> bottom, top;
  for (int i = 0; i < sides; ++i) {
    bottom.push_back(ring(r0, 0, i));
    top.push_back(ring(r1, h, i));
  }
  face(bottom, inside);
  // At r1 = 0 the top ring shrinks to one point, so there is no top face and the sides below
  // become triangles meeting at the tip.
  if (r1 > 0) face(top, inside);
  for (int i = 0; i < sides; ++i) {
    const int j = (i + 1) % sides;
    if (r1 > 0)
      face({bottom[static_cast<std::size_t>(i)], bottom[static_cast<std::size_t>(j)], top[static_cast<std::size_t>(j)],
            top[static_cast<std::size_t>(i)]},
           inside);
    else face({bottom[static_cast<std::size_t>(i)], bottom[static_cast<std::size_t>(j)], base + Vec3{0, h, 0}}, inside);
  }
}

// Rings are steps of latitude from the bottom pole to the top one: 4 rings put points at -90, -45,
// 0, 45 and 90 degrees. Needs at least 2 rings and 3 segments, since the first and last bands are
// triangles at the poles. 6 segments and 4 rings give 6 + 2 * 12 + 6 = 36 triangles.
void MeshBuilder::ball(Vec3 c, Vec3 r, int segments, int rings) {
  auto point = [&](int ring, int seg) {
    const float phi = -kPi / 2 + kPi * static_cast<float>(ring) / static_cast<float>(rings);
    const float theta = 2 * kPi * static_cast<float>(seg) / static_cast<float>(segments);
    const float cp = engine::math::cos(phi);
    return c +
           Vec3{r.x * cp * engine::math::cos(theta), r.y * engine::math::sin(phi), r.z * cp * engine::math::sin(theta)};
  };
  for (int ring = 0; ring < rings; ++ring)
    for (int seg = 0; seg < segments; ++seg) {
      // Wrapping to segment 0 reuses its exact points, so rounding of the full-circle angle leaves
      // no seam.
      const int next = (seg + 1) % segments;
      if (ring == 0) face({point(0, seg), point(1, next), point(1, seg)}, c);
      else if (ring == rings - 1) face({point(ring, seg), point(ring, next), point(rings, seg)}, c);
      else face({point(ring, seg), point(ring, next), point(ring + 1, next), point(ring + 1, seg)}, c);
    }
}

// --- the writer -------------------------------------------------------------------------------

namespace {

Vec3 mirror(Vec3 v) { return {-v.x, v.y, v.z}; }
// Mirroring x keeps turns about x and reverses those about y and z, so a quarter turn about y
// becomes a quarter turn the other way.
Vec4 mirrorQuat(Vec4 q) { return {q.x, -q.y, -q.z, q.w}; }

// Collects the glTF model. Binary data goes through accessor() into buffer 0, and the returned
// index is what primitives, skins and samplers store.
class Writer {
 public:
  tinygltf::Model g;

  Writer() {
    g.buffers.emplace_back();
    g.asset.version = "2.0";
    g.asset.generator = "skyfist artgen";
  }

  /// Appends bytes as a buffer view (4-byte aligned) and an accessor over it.
  int accessor(const void* data, std::size_t bytes, int componentType, int type, std::size_t count, bool normalized,
               int target, const std::vector<double>& min = {}, const std::vector<double>& max = {}) {
    // Padding comes before the offset is taken, so each view starts on a multiple of 4: after 18
    // bytes of indices from offset 0, the next view starts at 20.
    auto& buf = g.buffers[0].data;
    while (buf.size() % 4 != 0) buf.push_back(0);
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = buf.size();
    view.byteLength = bytes;
    view.target = target;
    const auto* p = static_cast<const unsigned char*>(data);
    buf.insert(buf.end(), p, p + bytes);
    g.bufferViews.push_back(view);
    tinygltf::Accessor a;
    a.bufferView = static_cast<int>(g.bufferViews.size()) - 1;
    a.componentType = componentType;
    a.type = type;
    a.count = count;
    a.normalized = normalized;
    a.minValues = min;
    a.maxValues = max;
    g.accessors.push_back(a);
    return static_cast<int>(g.accessors.size()) - 1;
  }

  // `count` is the number of elements, not of floats. With `minMax` it must not be zero, as it
  // divides the size to find the components per element: 6 floats in 2 elements make 3, and float
  // 4 then counts towards y. glTF requires these bounds for positions and for key times.
  int floats(const std::vector<float>& v, int type, std::size_t count, int target = 0, bool minMax = false) {
    std::vector<double> mn, mx;
    if (minMax) {
      const std::size_t comps = v.size() / count;
      mn.assign(comps, 1e30);
      mx.assign(comps, -1e30);
      for (std::size_t i = 0; i < v.size(); ++i) {
        mn[i % comps] = std::min(mn[i % comps], static_cast<double>(v[i]));
        mx[i % comps] = std::max(mx[i % comps], static_cast<double>(v[i]));
      }
    }
    return accessor(v.data(), v.size() * 4, TINYGLTF_COMPONENT_TYPE_FLOAT, type, count, false, target, mn, mx);
  }

  void primitive(tinygltf::Mesh& mesh, const Group& group, int material, bool skinned) {
    // A mesh with nothing in this material gets no primitive for it.
    if (group.indices.empty()) return;
    std::vector<float> pos, nor;
    std::vector<std::uint8_t> col, jnt, wgt;
    for (const Vertex& v : group.vertices) {
      const Vec3 p = mirror(v.position), n = mirror(v.normal);
      pos.insert(pos.end(), {p.x, p.y, p.z});
      nor.insert(nor.end(), {n.x, n.y, n.z});
      col.insert(col.end(), {v.color.r, v.color.g, v.color.b, v.color.a});
      // Joint indices are stored in a byte, so they must stay within 0 to 255. The weight of 255
      // below is normalised to 1, which binds the vertex wholly to its one joint.
      jnt.insert(jnt.end(), {static_cast<std::uint8_t>(v.joint), 0, 0, 0});
      wgt.insert(wgt.end(), {255, 0, 0, 0});
    }
    const std::size_t n = group.vertices.size();
    tinygltf::Primitive prim;
    prim.mode = TINYGLTF_MODE_TRIANGLES;
    prim.material = material;
    prim.attributes["POSITION"] = floats(pos, TINYGLTF_TYPE_VEC3, n, TINYGLTF_TARGET_ARRAY_BUFFER, true);
    prim.attributes["NORMAL"] = floats(nor, TINYGLTF_TYPE_VEC3, n, TINYGLTF_TARGET_ARRAY_BUFFER);
    prim.attributes["COLOR_0"] = accessor(col.data(), col.size(), TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                                          TINYGLTF_TYPE_VEC4, n, true, TINYGLTF_TARGET_ARRAY_BUFFER);
    if (skinned) {
      prim.attributes["JOINTS_0"] = accessor(jnt.data(), jnt.size(), TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                                             TINYGLTF_TYPE_VEC4, n, false, TINYGLTF_TARGET_ARRAY_BUFFER);
      prim.attributes["WEIGHTS_0"] = accessor(wgt.data(), wgt.size(), TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                                              TINYGLTF_TYPE_VEC4, n, true, TINYGLTF_TARGET_ARRAY_BUFFER);
    }
    // Mirroring turns a triangle inside out: two corners swap back.
    std::vector<std::uint16_t> idx;
    // Indices are 16-bit and glTF keeps 65535 out of use as an index; 65535 vertices reach index
    // 65534 at most.
    if (n > 65535) throw std::runtime_error("mesh " + mesh.name + " has too many vertices");
    // Triangle 0, 1, 2 is written as 0, 2, 1.
    for (std::size_t i = 0; i < group.indices.size(); i += 3)
      idx.insert(idx.end(),
                 {static_cast<std::uint16_t>(group.indices[i]), static_cast<std::uint16_t>(group.indices[i + 2]),
                  static_cast<std::uint16_t>(group.indices[i + 1])});
    prim.indices = accessor(idx.data(), idx.size() * 2, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR,
                            idx.size(), false, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    mesh.primitives.push_back(prim);
  }
};

std::vector<double> asDoubles(Vec3 v) { return {v.x, v.y, v.z}; }

}  // namespace

// Model nodes keep their indices in the file and joints follow them. Throws std::runtime_error
// when a mesh has too many vertices or the library cannot write.
std::vector<unsigned char> writeGlb(const ModelDef& def) {
  Writer w;
  // The order fixes the material indices: 0 for the team group and 1 for the plain one in the
  // primitive() calls below. The white base colour lets the vertex colours through unchanged,
  // since glTF multiplies the two.
  for (const char* name : {"Team", "Plain"}) {
    tinygltf::Material m;
    m.name = name;
    m.pbrMetallicRoughness.baseColorFactor = {1, 1, 1, 1};
    m.pbrMetallicRoughness.metallicFactor = 0;
    m.pbrMetallicRoughness.roughnessFactor = 1;
    w.g.materials.push_back(m);
  }
  const bool hasSkin = !def.joints.empty();
  for (const MeshBuilder& mb : def.meshes) {
    tinygltf::Mesh mesh;
    mesh.name = mb.name;
    // The position in the vector is worked out from the address, so `mb` has to stay a reference.
    const int index = static_cast<int>(&mb - def.meshes.data());
    bool skinned = false;
    // One skinned node is enough for the mesh to need joints and weights.
    for (const NodeDef& n : def.nodes) skinned = skinned || (n.mesh == index && n.skinned);
    w.primitive(mesh, mb.teamGroup(), 0, skinned);
    w.primitive(mesh, mb.plainGroup(), 1, skinned);
    // Pushed even when it has no primitives, so that NodeDef::mesh still matches the index in the
    // file.
    w.g.meshes.push_back(mesh);
  }

  // Nodes: the model's own, then the joints (under the node named by the first root joint's
  // parent, or at the top).
  for (const NodeDef& n : def.nodes) {
    tinygltf::Node node;
    node.name = n.name;
    if (n.translation != Vec3{}) node.translation = asDoubles(mirror(n.translation));
    if (!(n.rotation == Quat{})) {
      const Vec4 q = mirrorQuat({n.rotation.x, n.rotation.y, n.rotation.z, n.rotation.w});
      node.rotation = {q.x, q.y, q.z, q.w};
    }
    node.mesh = n.mesh;
    // The file has at most one skin, number 0, added further down when there are joints; a skinned
    // node therefore needs a model with joints.
    if (n.skinned) node.skin = 0;
    w.g.nodes.push_back(node);
  }
  // glTF lists children rather than parents, so the links are made once the nodes exist.
  for (std::size_t i = 0; i < def.nodes.size(); ++i)
    if (def.nodes[i].parent >= 0)
      w.g.nodes[static_cast<std::size_t>(def.nodes[i].parent)].children.push_back(static_cast<int>(i));
  // Offset from a joint index to its node index: after 2 model nodes, joint 3 is node 5.
  const int firstJoint = static_cast<int>(w.g.nodes.size());
  std::vector<Vec3> jointWorld;
  for (const JointDef& j : def.joints) {
    tinygltf::Node node;
    node.name = j.name;
    node.translation = asDoubles(mirror(j.offset));
    w.g.nodes.push_back(node);
    // Adds up offsets from the root, so a parent must come before its children: 1.0 up and then
    // 0.5 up puts the child at 1.5.
    jointWorld.push_back(j.parent >= 0 ? jointWorld[static_cast<std::size_t>(j.parent)] + j.offset : j.offset);
  }
  std::vector<int> roots;
  for (std::size_t i = 0; i < def.nodes.size(); ++i)
    if (def.nodes[i].parent < 0) roots.push_back(static_cast<int>(i));
  // Joints without a parent become top-level nodes of the scene.
  for (std::size_t i = 0; i < def.joints.size(); ++i) {
    const int node = firstJoint + static_cast<int>(i);
    if (def.joints[i].parent >= 0)
      w.g.nodes[static_cast<std::size_t>(firstJoint + def.joints[i].parent)].children.push_back(node);
    else roots.push_back(node);
  }
  tinygltf::Scene scene;
  scene.nodes = roots;
  w.g.scenes.push_back(scene);
  w.g.defaultScene = 0;

  if (hasSkin) {
    tinygltf::Skin skin;
    skin.name = "Skeleton";
    std::vector<float> ibm;
    for (std::size_t i = 0; i < def.joints.size(); ++i) {
      skin.joints.push_back(firstJoint + static_cast<int>(i));
      // The inverse bind matrix takes a vertex from model space to the joint's: a joint at (0.2,
      // 1.5, 0) is mirrored to (-0.2, 1.5, 0) and gives a shift of (0.2, -1.5, 0).
      const Mat4 m = Mat4::translation(mirror(jointWorld[i]) * -1.0f);  // rest joints are not turned
      ibm.insert(ibm.end(), m.m.begin(), m.m.end());
    }
    skin.skeleton = firstJoint;
    skin.inverseBindMatrices = w.floats(ibm, TINYGLTF_TYPE_MAT4, def.joints.size());
    w.g.skins.push_back(skin);
  }

  for (const ClipDef& c : def.clips) {
    tinygltf::Animation anim;
    anim.name = c.name;
    for (const TrackDef& t : c.tracks) {
      std::vector<float> values;
      for (Vec4 v : t.values) {
        // A translation replaces the joint's rest offset while the clip plays, so its values are
        // measured from the parent joint, not from the rest pose.
        if (t.translation) {
          const Vec3 p = mirror(Vec3{v.x, v.y, v.z});
          values.insert(values.end(), {p.x, p.y, p.z});
        } else {
          const Vec4 q = mirrorQuat(v);
          values.insert(values.end(), {q.x, q.y, q.z, q.w});
        }
      }
      tinygltf::AnimationSampler s;
      // Each time needs one value, with times rising, as glTF pairs them by position.
      s.input = w.floats(t.times, TINYGLTF_TYPE_SCALAR, t.times.size(), 0, true);
      s.output = w.floats(values, t.translation ? TINYGLTF_TYPE_VEC3 : TINYGLTF_TYPE_VEC4, t.values.size());
      s.interpolation = "LINEAR";
      anim.samplers.push_back(s);
      tinygltf::AnimationChannel ch;
      ch.sampler = static_cast<int>(anim.samplers.size()) - 1;
      // Tracks count in joints, so clips move joints and not the model's own nodes.
      ch.target_node = firstJoint + t.joint;
      ch.target_path = t.translation ? "translation" : "rotation";
      anim.channels.push_back(ch);
    }
    w.g.animations.push_back(anim);
  }

  // Rounds the length up to a multiple of 4, as the chunks of a .glb require: 10 bytes become 12.
  w.g.buffers[0].data.resize((w.g.buffers[0].data.size() + 3) / 4 * 4, 0);
  tinygltf::TinyGLTF writer;
  std::ostringstream out;
  if (!writer.WriteGltfSceneToStream(&w.g, out, false, true)) throw std::runtime_error("the glTF writer failed");
  // Kept in a variable because both iterators below must come from the same string.
  const std::string s = out.str();
  return {s.begin(), s.end()};
}

}  // namespace artgen
