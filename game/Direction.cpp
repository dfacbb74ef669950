/*
 * Drives a crowd's group node each frame in one of five ways: three formations are left to the
 * spawner, the swing moves the group and gives the crowd its heading, and the patrol moves the
 * group alone. The patrol's way depends on returning, which marker contacts set; they arrive on
 * the group's own trigger or through a DirectionTrigger on a child sensor. The swing needs start
 * to have run, as its centre is stored there.
 */
#include "game/Direction.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/loop/Time.h"
#include "engine/math/Trig.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Reflection.h"
#include "game/CharacterSpawner.h"

namespace skyfist {

namespace {

// The swing's phase and heading keep their authored values (1.57, not pi/2).
constexpr float kSwingPhase = 1.57f;
// About 89.95 degrees, the heading at either end of the swing.
constexpr float kSwingHeading = 1.57f * 57.29578f;
// Contacts while the level settles at the start (groups overlapping markers) are not turns.
constexpr float kMarkerGuardSeconds = 2.0f;

}  // namespace

void Direction::describe(engine::TypeBuilder<Direction>& t) {
  t.field("speed", &Direction::speed)
      .field("moveRange", &Direction::moveRange)
      .field("blue", &Direction::blue)
      .field("startAngle", &Direction::startAngle)
      .field("returnAngle", &Direction::returnAngle)
      .field("isActive", &Direction::isActive)
      .field("isCircular", &Direction::isCircular)
      .field("isCircular1", &Direction::isCircular1)
      .field("isCircular2", &Direction::isCircular2)
      .field("isLine0", &Direction::isLine0)
      .method("Activate", &Direction::Activate);
}

CharacterSpawner* Direction::firstChildSpawner() const {
  if (node().childCount() == 0) return nullptr;
  return node().child(0).getComponent<CharacterSpawner>();
}

void Direction::start() {
  // Stored before the crowd check, so a group without a crowd still swings about its own place.
  startPos = node().position();
  spawner = firstChildSpawner();
  if (!spawner) {
    engine::log::error("Group \"" + node().path() + "\" has no CharacterSpawner on its first child");
    return;
  }
  spawner->LookPosition(startAngle);
}

void Direction::Activate() {
  // Looked up again, so the crowd is found even if this runs before start.
  spawner = firstChildSpawner();
  if (spawner) spawner->Activate();
  else engine::log::error("Group \"" + node().path() + "\" has no CharacterSpawner on its first child");
  isActive = true;
}

void Direction::update() {
  if (!isActive) return;
  CharacterSpawner* crowd = spawner.tryGet();
  engine::SceneNode& group = node();
  if (isCircular) {
    if (crowd) crowd->CircularUpdate();
  } else if (isCircular1) {
    if (crowd) crowd->CircularUpdate1();
  } else if (isCircular2) {
    // The phases put the sides at opposite ends: at time 0, s is about 1 for blue and -1 for red.
    // The sign choice in heading cancels this, so both face about -90 degrees then.
    const float s = engine::math::sin(engine::Time::time() * speed + (blue ? kSwingPhase : -kSwingPhase));
    group.setPosition(startPos + group.right() * (s * moveRange));
    float heading = (blue ? -s : s) * kSwingHeading;
    if (crowd) crowd->CircularUpdate2(heading);
  } else if (isLine0) {
    if (crowd) crowd->LineUpdate();
  } else {
    // Out along +right for red and -right for blue; back the other way.
    const float way = returning == blue ? 1.0f : -1.0f;
    // A red group going out has returning and blue both false, which compare equal, so way is 1; a
    // blue one going out gets -1.
    group.setPosition(group.position() + group.right() * (speed * engine::Time::deltaTime() * way));
  }
}

void Direction::onTriggerEnter(engine::Collider& other) { OnMarkerContact(other); }

void Direction::OnMarkerContact(engine::Collider& other) {
  if (engine::Time::realtimeSinceStartup() < kMarkerGuardSeconds) return;
  const std::string& marker = other.node().name();
  // The other side's markers are ignored, and touching the same marker twice just sets the same
  // state again.
  if (marker == (blue ? "Blue End" : "Red End")) {
    if (CharacterSpawner* crowd = firstChildSpawner()) crowd->LookPosition(returnAngle);
    returning = true;
  } else if (marker == (blue ? "Blue Start" : "Red Start")) {
    if (CharacterSpawner* crowd = firstChildSpawner()) crowd->LookPosition(startAngle);
    returning = false;
  }
}

void DirectionTrigger::describe(engine::TypeBuilder<DirectionTrigger>&) {}

void DirectionTrigger::onTriggerEnter(engine::Collider& other) {
  engine::SceneNode* group = node().parent();
  if (Direction* direction = group ? group->getComponent<Direction>() : nullptr) {
    direction->OnMarkerContact(other);
  } else {
    engine::log::error("Sensor \"" + node().path() + "\" has no Direction on its parent node");
  }
}

}  // namespace skyfist
