#pragma once
// A rigid body: makes its node's first enabled collider move under gravity, forces and contacts.
//
// A dynamic body writes its pose back to the node after each physics step (only while it is
// awake); a kinematic body follows the node, which game code moves, and pushes dynamic bodies out
// of its way. A body acts through the first enabled collider of its own node; further colliders
// on that node follow the node as static shapes. A body without a collider does nothing.
//
// Setters take effect at the next step or query; forces added with addForce act on the next step.

#include "engine/math/Vec.h"
#include "engine/scene/SceneComponent.h"

namespace engine {

class PhysicsWorld;
template <class T>
class TypeBuilder;

/// How addForce applies its vector.
enum class ForceMode : std::uint8_t {
  Force,          ///< continuous, mass-dependent (newtons over the next step): the default
  Acceleration,   ///< continuous, ignores mass
  Impulse,        ///< instant, mass-dependent
  VelocityChange  ///< instant, ignores mass
};

class Rigidbody : public SceneComponent {
 public:
  /// Tells the world the node's collider turns static, if the hooks did not.
  ~Rigidbody() override;

  /// Mass in kilograms.
  float mass() const { return mass_; }
  void setMass(float mass);  ///< a mass that is not positive and finite is reported and taken as 1
  /// Moved by code, not by forces.
  bool isKinematic() const { return isKinematic_; }
  void setIsKinematic(bool kinematic);  ///< switching at run time keeps the node where it is
  /// Whether gravity pulls the body.
  bool useGravity() const { return useGravity_; }
  /// Switches gravity on or off for the body.
  void setUseGravity(bool use);
  float drag() const { return drag_; }  ///< linear damping per second
  /// Sets the linear damping (non-finite refused).
  void setDrag(float drag);
  /// The angular damping.
  float angularDrag() const { return angularDrag_; }
  /// Sets the angular damping (non-finite refused).
  void setAngularDrag(float drag);
  bool freezeRotation() const { return freezeRotation_; }  ///< contacts and forces never turn it
  /// Stops or allows the body turning.
  void setFreezeRotation(bool freeze);

  Vec3 velocity() const;         ///< linear velocity (zero for kinematic or unbuilt bodies)
  void setVelocity(Vec3 v);      ///< sets the linear velocity of a dynamic body
  Vec3 angularVelocity() const;  ///< radians per second, world axes
  /// Adds a force (continuous by default) to a dynamic body; kinematic bodies ignore it.
  void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
  bool isSleeping() const;  ///< a dynamic body at rest that the step skips
  void wakeUp();            ///< makes a sleeping body move again

  /// Declares the fields a scene file sets, for loading, saving, cloning and validation.
  static void describe(TypeBuilder<Rigidbody>& t);

  /// Makes the node's collider a body at the next sync.
  void onEnable() override;
  /// Turns the node's collider static again.
  void onDisable() override;
  /// Turns the node's collider static again.
  void onDestroy() override;
  /// Updates the body after a field changed in the editor or a load.
  void onValidate() override;

 private:
  friend class PhysicsWorld;
  void changed();  // flags or mass changed: the world updates the body

  float mass_ = 1.0f;
  bool isKinematic_ = false;
  bool useGravity_ = true;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool freezeRotation_ = false;

  // Kept here until the world applies them, so that a body switched to dynamic in the same call
  // as addForce still gets the push.
  Vec3 pendingForce_{};
  Vec3 pendingAcceleration_{};
  Vec3 pendingImpulse_{};
  Vec3 pendingVelocityChange_{};
  bool hasPending_ = false;
  bool setVelocityPending_ = false;
  Vec3 velocityToSet_{};
  bool registered_ = false;  // active, enabled and known to the world
  PhysicsWorld* world_ = nullptr;
};

}  // namespace engine
