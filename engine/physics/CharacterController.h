#pragma once
// A character controller: an upright capsule that game code moves by a displacement. The move
// sweeps the capsule through the world and slides along what it touches; it is not pushed by
// forces and applies no gravity of its own. Triggers are passed through (and report contacts).
//
// Rules of the move: the capsule keeps a skin of kSkin from what it touches; a surface whose
// slope from the horizontal is at most `slopeLimit` degrees counts as ground (flag Below) and can
// be walked up; a steeper one is a wall (flag Sides), slid along horizontally; a surface facing
// down is a ceiling (flag Above). `stepOffset` is kept for scenes but steps are not climbed: a
// ledge is a wall.

#include <cstdint>

#include "engine/physics/Collider.h"

namespace engine {

/// Which sides of the capsule touched something during a move (bit set).
enum CollisionFlags : std::uint8_t {
  kCollidedNone = 0,
  kCollidedSides = 1,
  kCollidedAbove = 2,
  kCollidedBelow = 4,
};

class CharacterController : public Collider {
 public:
  static constexpr float kSkin = 0.01f;  ///< gap kept to surfaces

  /// The capsule's radius.
  float radius() const { return radius_; }
  /// Sets the capsule's radius.
  void setRadius(float r);
  float height() const { return height_; }  ///< total height, caps included
  /// Sets the capsule's height, ends included.
  void setHeight(float h);
  Vec3 center() const { return center_; }  ///< offset from the node, world axes (scaled)
  /// Sets the capsule's centre in the node's space.
  void setCenter(Vec3 c);
  float slopeLimit = 45.0f;  ///< steepest walkable slope, degrees
  float stepOffset = 0.3f;   ///< kept for scenes; not applied (see above)

  /// Moves the node by `motion`, sliding along what it meets. Returns the CollisionFlags bits.
  std::uint8_t move(Vec3 motion);
  /// True when the last move touched ground below.
  bool isGrounded() const { return (collisionFlags_ & kCollidedBelow) != 0; }
  std::uint8_t collisionFlags() const { return collisionFlags_; }  ///< flags of the last move
  Vec3 velocity() const { return velocity_; }                      ///< the last move's actual displacement / frame time

  /// The controller's capsule, for the physics world to build.
  ShapeSpec shapeSpec() const override;
  /// Declares the fields a scene file sets, for loading, saving, cloning and validation.
  static void describe(TypeBuilder<CharacterController>& t);

 private:
  friend class PhysicsWorld;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  Vec3 center_{};
  std::uint8_t collisionFlags_ = kCollidedNone;
  Vec3 velocity_{};
};

}  // namespace engine
