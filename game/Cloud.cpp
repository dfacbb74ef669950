/*
 * Plays the finish as a chain of states. Finish sets the winners walking, shows this node and sets
 * move; from then on update carries the group forward, swings the doors and looks for a winner at
 * the gate. Each one found leaves the group for the next seat, counted by cloudIndex. When the
 * count reaches the number of seats, allIn is set and update also draws the node towards target.
 */
#include "game/Cloud.h"

#include "ZevoTools/AsyncUpdate.h"
#include "ZevoTools/Move/TranslateExtensions.h"
#include "engine/core/Log.h"
#include "engine/loop/Time.h"
#include "engine/math/VectorHelpers.h"
#include "engine/records/Animator.h"
#include "engine/records/ParticleEffect.h"
#include "engine/scene/Gizmos.h"
#include "game/GameSounds.h"

namespace skyfist {

namespace {

constexpr int kGateSeat = 3;        // the fourth seat also marks the gate point
constexpr float kWalkSpeed = 0.3f;  // units per second along the group's forward
constexpr float kWalkAnimSpeed = 1.4f;
constexpr float kDoorRate = 3;
constexpr float kFlashReturnDelay = 1.5f;  // real seconds
const engine::Vec3 kSeatOffset{0, 1, 0};   // a winner's place above its seat

// The animator of a winner; a winner without one is a scene fault that surfaces as an error.
engine::Animator& animatorOf(engine::SceneNode& winner) {
  return *engine::Ref<engine::Animator>(winner.getComponent<engine::Animator>());
}

}  // namespace

void Cloud::describe(engine::TypeBuilder<Cloud>& t) {
  t.field("target", &Cloud::target)
      .field("move", &Cloud::move)
      .field("speed", &Cloud::speed)
      .field("rightDoor", &Cloud::rightDoor)
      .field("leftDoor", &Cloud::leftDoor)
      .field("targetAngle", &Cloud::targetAngle)
      .field("clouds", &Cloud::clouds)
      .field("characters", &Cloud::characters)
      .field("Range", &Cloud::Range)
      .method("Finish", &Cloud::Finish);
}

void Cloud::start() { instance = this; }

void Cloud::Finish() {
  engine::SceneNode& group = *characters;
  for (int i = 0; i < group.childCount(); ++i) {
    engine::Animator& animator = animatorOf(group.child(i));
    animator.setTrigger("Walk");
    animator.speed = kWalkAnimSpeed;
  }
  node().setActive(true);
  move = true;
  GameSounds::play(Cue::GateOpen);
}

void Cloud::update() {
  const float dt = engine::Time::deltaTime();
  if (move) {
    engine::SceneNode& group = *characters;
    group.setPosition(group.position() + group.forward() * (dt * kWalkSpeed));

    leftDoor->setLocalEulerAngles(engine::angleLerpY(leftDoor->localEulerAngles(), targetAngle, kDoorRate, dt));
    rightDoor->setLocalEulerAngles(engine::angleLerpY(rightDoor->localEulerAngles(), -targetAngle, kDoorRate, dt));

    // Without a free seat a winner at the gate walks on: there is nowhere to put it.
    if (cloudIndex < static_cast<int>(clouds.size())) seatFirstAtGate(group);
  }
  if (allIn) {
    engine::SceneNode& self = node();
    const engine::Vec3 here = self.position();
    // Covers a share of the remaining way, so the glide slows near the target: speed 1 and a 0.02
    // s frame give 2 percent. The clamp makes a very long frame land on the target instead of
    // passing it.
    self.setPosition(here + (target->position() - here) * engine::math::clamp01(dt * speed));
  }
}

void Cloud::seatFirstAtGate(engine::SceneNode& group) {
  // The gate point comes from the fourth seat, so the list needs at least four entries; at()
  // throws on a shorter one.
  const engine::Vec3 gate = clouds.at(kGateSeat)->position();
  for (int i = 0; i < group.childCount(); ++i) {
    engine::SceneNode& winner = group.child(i);
    if (engine::distance(winner.position(), gate) >= Range) continue;

    engine::log::info("Trigger Enter");
    // The flash must be the winner's first child. Unparented, it plays at the gate while the
    // winner moves off to its seat.
    engine::SceneNode& flashNode = winner.child(0);
    engine::Ref<engine::ParticleEffect> flash(flashNode.getComponent<engine::ParticleEffect>());
    flashNode.setParent(nullptr);
    flash->play();

    winner.setEulerAngles(engine::addY(winner.eulerAngles(), 180));
    // The new parent takes the winner out of the group, so later frames neither walk it nor find
    // it again. The group's child list changes here, so the loop must not go on.
    winner.setParent(clouds[static_cast<std::size_t>(cloudIndex)].get());
    ++cloudIndex;

    using namespace ZevoTools::Move;
    const RTS seat(kSeatOffset, engine::Quat{0, 0, 0, 0}, engine::Vec3{}, 1, 3, 3);
    TranslateExtensions::TransformationLerp(winner, seat, TransposeFlags::position | TransposeFlags::isLocal,
                                            MoveType::lerp)
        .Start();

    engine::Ref<engine::SceneNode> seated(winner);
    ZevoTools::AsyncUpdate::DelayNew(*this, kFlashReturnDelay, [seated, flash] {
      engine::SceneNode& flashAt = flash->node();
      flashAt.setParent(seated.get());
      flashAt.setLocalPosition({0, 0, 0});
      flash->play();
      engine::log::info("End");
    });

    animatorOf(winner).setTrigger("Pray");
    // cloudIndex already counts this winner: with four seats, the fourth one sets allIn. With
    // fewer winners than seats it stays false and the glide does not begin.
    allIn = cloudIndex == static_cast<int>(clouds.size());
    return;  // one winner per frame
  }
}

void Cloud::onDrawGizmos(engine::Gizmos& gizmos) {
  if (clouds.size() > kGateSeat && clouds[kGateSeat]) gizmos.drawSphere(clouds[kGateSeat]->position(), Range);
}

}  // namespace skyfist
