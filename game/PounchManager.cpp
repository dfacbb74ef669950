#include "game/PounchManager.h"

#include <cmath>

#include "ZevoTools/AsyncUpdate.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Input.h"
#include "engine/loop/Time.h"
#include "engine/math/Trig.h"
#include "engine/math/VectorHelpers.h"
#include "engine/physics/Physics.h"
#include "engine/records/CameraShake.h"
#include "engine/records/TapFeedback.h"
#include "engine/records/UiButton.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Gizmos.h"
#include "engine/scene/Reflection.h"
#include "game/GameSounds.h"
#include "game/PlayerController.h"
#include "game/StageManager.h"

namespace skyfist {

namespace {

constexpr float kTapRayLength = 500;
constexpr float kMinFloorNormalY = 0.5f;  // steeper than 60 degrees is not a floor
constexpr float kReturnSpeedFactor = 2;
constexpr float kRiseHeightFactor = 5;   // the up point is this many idle heights above the hand
constexpr float kGoDownFraction = 0.1f;  // of the left hand's distance to the tap point
constexpr float kIdleAfterHit = 0.58f;   // seconds of real time
constexpr float kShakeInterval = 0.1f;   // seconds of game time between camera shakes
constexpr float kShakeDuration = 0.2f;
constexpr float kShakeSpeed = 0.5f;

// A tap that does nothing shows the "no" sign and makes a soft knock.
void refuse(engine::TapOutcome why, engine::Vec2 where) {
  engine::TapFeedback::refused(why, where);
  GameSounds::play(Cue::Refused);
}

// A press on a button is the button's (it clicks on release), not a punch through it.
bool overButton(engine::Vec2 at) {
  engine::Engine& eng = engine::Engine::current();
  return engine::UiButton::buttonAt(eng.activeScene(), at) || engine::UiButton::buttonAt(eng.persistentScene(), at);
}

}  // namespace

void PounchManager::describe(engine::TypeBuilder<PounchManager>& t) {
  t.field("rightHand", &PounchManager::rightHand)
      .field("leftHand", &PounchManager::leftHand)
      .field("floor", &PounchManager::floor)
      .field("pounchSpeed", &PounchManager::pounchSpeed)
      .field("idleHeight", &PounchManager::idleHeight)
      .field("idleSpeed", &PounchManager::idleSpeed)
      .field("range", &PounchManager::range);
}

void PounchManager::start() {
  shakeTime = engine::Time::time();
  rightStart = rightHand->localPosition();
  leftStart = leftHand->localPosition();
  instance = this;
}

void PounchManager::update() {
  // The renderer shades the floor beyond this reach, while taps can still punch.
  const StageManager* level = StageManager::instance.tryGet();
  if (!level || !level->win) engine::TapFeedback::setReach(node().position(), range);
  const engine::Vec3 pointer = engine::Input::mousePosition();
  // While game time stands still (paused) nothing may start moving: the pause panel's buttons
  // take the taps, as any button takes the taps pressed on it.
  if (engine::Input::getMouseButtonDown(0) && engine::Time::timeScale() > 0 && !overButton({pointer.x, pointer.y})) {
    if (PlayerController::instance->moving) refuse(engine::TapOutcome::Travelling, {pointer.x, pointer.y});
    else if (StageManager::instance->win)
      engine::TapFeedback::refused(engine::TapOutcome::LevelOver, {pointer.x, pointer.y});
    else Punch();
  }
  stepHand(true);
  stepHand(false);
}

void PounchManager::stepHand(bool right) {
  engine::SceneNode& hand = right ? *rightHand : *leftHand;
  const float dt = engine::Time::deltaTime();
  switch (right ? rightState : leftState) {
    case HandState::returning:
      hand.setLocalPosition(engine::moveTowards(hand.localPosition(), right ? rightStart : leftStart,
                                                pounchSpeed * dt * kReturnSpeedFactor));
      break;
    case HandState::moving: {
      bool& goingUp = right ? rightGoingUp : leftGoingUp;
      if (goingUp) {
        const engine::Vec3 up = right ? rightUp : leftUp;
        hand.setPosition(engine::moveTowards(hand.position(), up, dt * pounchSpeed));
        // Tested after the step: the fall starts on the frame after the hand comes close.
        goingUp = engine::distance(hand.position(), up) > goDownDist;
      } else {
        hand.setPosition(engine::moveTowards(hand.position(), right ? rightTarget : leftTarget, dt * pounchSpeed));
      }
      break;
    }
    case HandState::idle: {
      // Only the height bobs; x and z stay where the return left them.
      const float startY = right ? rightStart.y : leftStart.y;
      const float y = startY + engine::math::sin(engine::Time::time() * idleSpeed) * idleHeight;
      hand.setLocalPosition(engine::withY(hand.localPosition(), y));
      break;
    }
  }
}

void PounchManager::Punch() {
  engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) throw engine::NullReferenceError("PounchManager: no main camera to cast a tap from");
  const engine::Vec3 pointer = engine::Input::mousePosition();
  const engine::Vec2 tap{pointer.x, pointer.y};
  engine::RaycastHit hit;
  if (!engine::Physics::raycast(camera->screenPointToRay(pointer), hit, kTapRayLength, floor)) {
    refuse(engine::TapOutcome::MissedFloor, tap);
    return;
  }

  const float dR = engine::distance(rightHand->position(), hit.point);
  const float dL = engine::distance(leftHand->position(), hit.point);
  if (engine::distance(node().position(), hit.point) > range) {
    refuse(engine::TapOutcome::OutOfReach, tap);
    return;
  }
  if (hit.normal.y < kMinFloorNormalY) {
    refuse(engine::TapOutcome::TooSteep, tap);
    return;
  }

  // Always the left hand's distance, and set before the chosen hand is tested: a tap refused for
  // a busy hand still changes it.
  goDownDist = dL * kGoDownFraction;

  const bool right = dR < dL;  // ties go to the left hand
  if ((right ? rightState : leftState) != HandState::idle) {
    engine::TapFeedback::handBusy(tap, (right ? rightHand : leftHand)->position());
    GameSounds::play(Cue::Refused);
    return;
  }

  engine::SceneNode& hand = right ? *rightHand : *leftHand;
  hand.setParent(nullptr, true);  // a punch must not be dragged by the controller's node
  (right ? rightState : leftState) = HandState::moving;
  (right ? rightUp : leftUp) = engine::withY(hit.point, hand.position().y + idleHeight * kRiseHeightFactor);
  (right ? rightTarget : leftTarget) = engine::addY(hit.point, idleHeight);
  (right ? rightGoingUp : leftGoingUp) = true;
  engine::TapFeedback::accepted(tap, hit.point);
}

void PounchManager::Hit(bool isRight) {
  (isRight ? rightState : leftState) = HandState::returning;
  (isRight ? rightHand : leftHand)->setParent(&node(), true);

  // Nothing cancels this timer: a later Hit of the same hand schedules its own.
  ZevoTools::AsyncUpdate::DelayNew(*this, kIdleAfterHit,
                                   [this, isRight] { (isRight ? rightState : leftState) = HandState::idle; });

  if (engine::Time::time() - shakeTime > kShakeInterval) {
    engine::CameraShake::ShakeOnce(kShakeDuration, kShakeSpeed);
    shakeTime = engine::Time::time();
  }
}

void PounchManager::onDrawGizmos(engine::Gizmos& gizmos) { gizmos.drawWireSphere(node().position(), range); }

}  // namespace skyfist
