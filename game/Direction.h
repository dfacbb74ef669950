#pragma once
// A crowd's group node: patrols between its side's markers, swings, or drives its spawner's
// moving formation each frame.

#include "engine/math/Vec.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneComponent.h"

namespace skyfist {

class CharacterSpawner;

class Direction : public engine::SceneComponent {
 public:
  float speed = 1;
  float moveRange = 1;
  bool blue = false;
  float startAngle = 0;
  float returnAngle = 180;
  bool isActive = true;
  bool isCircular = false, isCircular1 = false, isCircular2 = false, isLine0 = false;

  /// Keeps the swing's centre, finds the crowd and turns it to `startAngle`.
  void start() override;
  /// Moves the group (patrol or swing) or drives its crowd's moving formation.
  void update() override;
  /// The group node's own trigger contacts are marker contacts too.
  void onTriggerEnter(engine::Collider& other) override;
  /// Starts the group and its crowd walking.
  void Activate();
  /// A marker contact of the group's sensor.
  void OnMarkerContact(engine::Collider& other);
  /// True on the way back of the patrol.
  bool isReturning() const { return returning; }

  /// Declares the fields for scene files.
  static void describe(engine::TypeBuilder<Direction>& t);

 private:
  CharacterSpawner* firstChildSpawner() const;

  bool returning = false;
  engine::Ref<CharacterSpawner> spawner;
  engine::Vec3 startPos{};
};

/// On a child sensor of a group: passes its trigger contacts to the group's Direction.
class DirectionTrigger : public engine::SceneComponent {
 public:
  /// Hands the contact to the Direction on the parent node.
  void onTriggerEnter(engine::Collider& other) override;
  /// Declares the (empty) field list for scene files.
  static void describe(engine::TypeBuilder<DirectionTrigger>& t);
};

}  // namespace skyfist
