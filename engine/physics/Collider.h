#pragma once
// Colliders: the shapes a node has in the physics world, and what a contact hook is told.
//
// A collider joins the world when it becomes active and enabled and leaves it at once when it is
// disabled, its node is deactivated or it is destroyed (PhysicsWorld.h has the contact rules). Its
// shape is taken from its fields times the node's world scale (absolute values): a box scales per
// axis, a sphere by the largest axis, a capsule's radius by the larger of its two cross axes and
// its height by its own axis. A size that is zero or negative, or a transform that is not finite,
// is reported by the log with the node's name and keeps the collider out of the world until fixed.
//
// Fields are set through the setters (or by scene files); a setter tells the world to rebuild the
// shape before the next step or query.

#include <cstdint>
#include "engine/core/EnumRange.h"

#include "engine/math/Vec.h"
#include "engine/scene/SceneComponent.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
template <class T>
class TypeBuilder;

/// An axis-aligned box in world space.
struct Bounds {
  Vec3 center{};
  Vec3 extents{};  ///< half the size

  Vec3 min() const { return center - extents; }  ///< the lowest corner
  Vec3 max() const { return center + extents; }  ///< the highest corner
  Vec3 size() const { return extents * 2.0f; }   ///< the full size
  /// True when the point lies inside or on the box.
  bool contains(Vec3 p) const {
    const Vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
};

/// The kinds of shape a collider can have.
enum class ShapeKind : std::uint8_t { Box, Sphere, Capsule, Quad, Plane };

/// A collider's shape in its node's own frame, before the node's scale is applied.
struct ShapeSpec {
  ShapeKind kind = ShapeKind::Box;
  Vec3 center{};       ///< offset from the node, in the node's frame
  Vec3 size{1, 1, 1};  ///< box: full size; sphere: x = radius; capsule: x = radius, y = height;
                       ///< quad (XY plane) and plane (XZ plane): x and y = the two side lengths
  int axis = 1;        ///< capsule axis: 0 = x, 1 = y, 2 = z
};

/// What a collision hook is told about the other side of a contact.
struct Collision {
  Collider* collider = nullptr;    ///< the other collider
  SceneNode* node = nullptr;       ///< the other collider's node
  Rigidbody* rigidbody = nullptr;  ///< the other collider's rigid body, or null
  Vec3 point{};                    ///< the deepest contact point (enter only; zero on exit)
  Vec3 normal{};                   ///< contact normal, pointing from the other collider to this one
  Vec3 relativeVelocity{};         ///< the other's velocity minus this one's, at the event
  int contactCount = 0;            ///< touching contact points (0 on exit)
};

/// Base of every collider. Abstract: the subclasses give the shape.
class Collider : public SceneComponent {
 public:
  /// Takes the collider out of the world if its hooks did not (freed without them).
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }  ///< reports trigger contacts, blocks nothing
  void setIsTrigger(bool trigger);               ///< makes the collider a trigger or a solid
  /// The rigid body on this collider's node, or null. (Colliders on children are not compounded.)
  Rigidbody* attachedRigidbody() const;
  /// The world-space box around the collider as the world holds it; a collider that is not in the
  /// world gives a zero-size box at its node's position.
  Bounds bounds() const;
  /// True while the collider is part of the physics world (active, enabled and valid).
  bool inWorld() const;

  /// The shape in the node's frame (the world applies the node's scale and pose).
  virtual ShapeSpec shapeSpec() const = 0;

  /// Declares the fields a scene file sets, for loading, saving, cloning and validation.
  static void describe(TypeBuilder<Collider>& t);

  /// Adds the collider to the physics world.
  void onEnable() override;
  /// Takes the collider out of the physics world.
  void onDisable() override;
  /// Takes the collider out of the physics world.
  void onDestroy() override;
  /// Rebuilds the shape after a field changed in the editor or a load.
  void onValidate() override;

 protected:
  /// Tells the world the shape or flags changed; it is rebuilt before the next step or query.
  void shapeChanged();

  bool isTrigger_ = false;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;  // the world this collider is registered with
  void* proxy_ = nullptr;          // that world's record of it
};

/// A box: `center` and full `size` in the node's frame.
class BoxCollider : public Collider {
 public:
  /// The collider's centre in its node's space.
  Vec3 center() const { return center_; }
  /// Sets the collider's centre in its node's space.
  void setCenter(Vec3 c);
  /// The box's size along its node's axes.
  Vec3 size() const { return size_; }
  /// Sets the box's size along its node's axes.
  void setSize(Vec3 s);
  /// The box, for the physics world to build.
  ShapeSpec shapeSpec() const override;
  /// Declares the fields a scene file sets, for loading, saving, cloning and validation.
  static void describe(TypeBuilder<BoxCollider>& t);

 private:
  Vec3 center_{};
  Vec3 size_{1, 1, 1};
};

/// A sphere: `center` and `radius`.
class SphereCollider : public Collider {
 public:
  /// The collider's centre in its node's space.
  Vec3 center() const { return center_; }
  /// Sets the collider's centre in its node's space.
  void setCenter(Vec3 c);
  /// The radius.
  float radius() const { return radius_; }
  /// Sets the radius.
  void setRadius(float r);
  /// The sphere, for the physics world to build.
  ShapeSpec shapeSpec() const override;
  /// Declares the fields a scene file sets, for loading, saving, cloning and validation.
  static void describe(TypeBuilder<SphereCollider>& t);

 private:
  Vec3 center_{};
  float radius_ = 0.5f;
};

/// A capsule: `center`, `radius`, total `height` (caps included) along axis `direction` (0 x, 1 y,
/// 2 z). A height below twice the radius makes a sphere.
class CapsuleCollider : public Collider {
 public:
  /// The collider's centre in its node's space.
  Vec3 center() const { return center_; }
  /// Sets the collider's centre in its node's space.
  void setCenter(Vec3 c);
  /// The radius.
  float radius() const { return radius_; }
  /// Sets the radius.
  void setRadius(float r);
  /// The capsule's height, ends included.
  float height() const { return height_; }
  /// Sets the capsule's height, ends included.
  void setHeight(float h);
  /// The capsule's axis: 0 x, 1 y, 2 z.
  int direction() const { return direction_; }
  void setDirection(int axis);  ///< 0, 1 or 2; another value is reported and ignores the collider
  /// The capsule, for the physics world to build.
  ShapeSpec shapeSpec() const override;
  /// Declares the fields a scene file sets, for loading, saving, cloning and validation.
  static void describe(TypeBuilder<CapsuleCollider>& t);

 protected:
  Vec3 center_{};
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

/// The flat meshes a mesh collider can be.
enum class FlatMesh : std::uint8_t {
  Quad,   ///< in the node's XY plane, facing -z; u runs along +x, v along +y
  Plane,  ///< in the node's XZ plane, facing +y; u runs along +x, v along +z
};
template <>
struct EnumRange<FlatMesh> : EnumValues<0, 1> {};

/// A flat rectangle mesh with texture coordinates (u, v in 0..1 corner to corner), so that a ray
/// hit can say where on the texture it landed. It blocks as a thin slab behind its face (a tenth
/// of its shorter side thick, 0.01 to 1), so bodies can rest on it; rays meet the face exactly.
class MeshCollider : public Collider {
 public:
  /// The flat mesh (triangles with texture coordinates).
  FlatMesh mesh() const { return mesh_; }
  /// Sets the flat mesh.
  void setMesh(FlatMesh m);
  Vec2 size() const { return size_; }  ///< the two side lengths
  /// Sets the flat mesh's size in its node's XZ plane.
  void setSize(Vec2 s);
  /// The collider's centre in its node's space.
  Vec3 center() const { return center_; }
  /// Sets the collider's centre in its node's space.
  void setCenter(Vec3 c);
  /// The mesh, for the physics world to build.
  ShapeSpec shapeSpec() const override;
  /// Declares the fields a scene file sets, for loading, saving, cloning and validation.
  static void describe(TypeBuilder<MeshCollider>& t);

 protected:
  FlatMesh mesh_ = FlatMesh::Quad;
  Vec2 size_{1, 1};
  Vec3 center_{};
};

/// A mesh collider preset to the engine's ground plane: XZ, facing +y, 10 x 10.
class PlaneCollider : public MeshCollider {
 public:
  /// A 10 x 10 plane in the XZ plane of its node.
  PlaneCollider() {
    mesh_ = FlatMesh::Plane;
    size_ = {10, 10};
  }
  /// Declares the fields a scene file sets, for loading, saving, cloning and validation.
  static void describe(TypeBuilder<PlaneCollider>& t);
};

}  // namespace engine
