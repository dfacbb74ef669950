/*
 * Moves and turns the rig toward the current waypoint every frame, and pitches the main camera
 * once Finish is set. IncrementWaypoint picks the next stop, sets moving and shows Wind; update
 * clears both when the rig comes within dist, a share of the way measured as the trip began.
 * PounchManager refuses taps while moving is set.
 */
#include "game/PlayerController.h"

#include <algorithm>

#include "ZevoTools/AsyncUpdate.h"
#include "engine/loop/Time.h"
#include "engine/math/VectorHelpers.h"
#include "engine/scene/Camera.h"
#include "game/CharacterSpawner.h"

namespace skyfist {

namespace {

constexpr float kFirstCrowdsDelay = 0.8f;  // real seconds before the first stage starts walking
constexpr float kStartStopShare = 0.125f;  // of the way to the first waypoint
constexpr float kTravelStopShare = 0.25f;  // of the way to a new waypoint: taps return after 3/4
constexpr float kFinishPitch = 15;
constexpr float kFinishPitchRate = 10;
constexpr float kTurnRate = 1;

}  // namespace

void PlayerController::describe(engine::TypeBuilder<PlayerController>& t) {
  t.field("Waypoints", &PlayerController::Waypoints)
      .field("currentWaypoint", &PlayerController::currentWaypoint)
      .field("moving", &PlayerController::moving)
      .field("spawner", &PlayerController::spawner)
      .field("spawner1", &PlayerController::spawner1)
      .field("Wind", &PlayerController::Wind)
      .method("IncrementWaypoint", &PlayerController::IncrementWaypoint);
}

void PlayerController::start() {
  // Static, so it outlives the scene: left true, it would tilt the next level's camera from the
  // first update.
  Finish = false;
  ZevoTools::AsyncUpdate::DelayNew(*this, kFirstCrowdsDelay, [this] {
    spawner->Activate();
    spawner1->Activate();
  });
  // Matters only if the scene starts with moving set; IncrementWaypoint replaces it.
  dist = engine::distance(node().position(), Waypoints.at(currentWaypoint)->position()) * kStartStopShare;
  instance = this;
}

void PlayerController::update() {
  const float dt = engine::Time::deltaTime();
  if (Finish) {
    // The helper applies frame time once more: the pitch closes 10 x dt² of the way per frame.
    if (engine::Camera* camera = engine::Camera::main()) {
      engine::SceneNode& cam = camera->node();
      cam.setEulerAngles(engine::lerpX(cam.eulerAngles(), kFinishPitch, dt * kFinishPitchRate, dt));
    }
  }
  engine::SceneNode& rig = node();
  rig.setEulerAngles(engine::angleLerpY(rig.eulerAngles(), targetAngle, kTurnRate, dt));

  const engine::Vec3 waypoint = Waypoints.at(currentWaypoint)->position();
  const engine::Vec3 here = rig.position();
  // Covers a share of what remains, so the glide slows as it nears: at dt 0.1 it closes 8.8% of
  // the gap. The clamp stops a very long frame from overshooting.
  rig.setPosition(here + (waypoint - here) * engine::math::clamp01(dt * moveSpeed));

  // Ends the travelling state only; the glide itself goes on toward the waypoint in later frames.
  if (moving && engine::distance(rig.position(), waypoint) < dist) {
    Wind->setActive(false);
    moving = false;
  }
}

void PlayerController::IncrementWaypoint() {
  moving = true;
  Wind->setActive(true);
  const int last = static_cast<int>(Waypoints.size()) - 1;
  // At the last waypoint the index stays put, so a further call travels to the same stop.
  currentWaypoint = std::min(currentWaypoint + 1, last);
  const engine::SceneNode& next = *Waypoints.at(currentWaypoint);
  targetAngle = next.eulerAngles().y;
  // Measured from where the rig is now, which may be short of the previous waypoint: 40 units away
  // gives 10.
  dist = engine::distance(node().position(), next.position()) * kTravelStopShare;
}

}  // namespace skyfist
