/*
 * Shakes a camera's node with smooth noise that fades along a curve. ShakeOnce queues a shake on a
 * CameraShake component, which it adds to the node when absent, and lateUpdate ages the queued
 * shakes, moves the node and drops those that are over. Shakes with deltaMovement add up on top of
 * the node's own motion, while the others pin it around the position it had when they began.
 */
#include "engine/records/CameraShake.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/loop/Time.h"
#include "engine/math/Hash.h"
#include "engine/math/MathOps.h"
#include "engine/scene/SceneNode.h"

namespace engine {

namespace {

constexpr auto mix = math::hashMix;

// A lattice value in [-1, 1] for key `i` of one axis of one shake.
float latticeValue(std::uint32_t seed, int axis, std::int32_t i) {
  std::uint32_t h = mix(seed ^ mix(static_cast<std::uint32_t>(axis) * 0x9E3779B9U ^ static_cast<std::uint32_t>(i)));
  // Keeps the top 24 bits, which a float holds exactly: 0 maps to -1 and 16777215 to 1.
  return static_cast<float>(h >> 8) * (2.0f / 16777215.0f) - 1.0f;
}

}  // namespace

const Curve& CameraShake::defaultCurve() {
  static const Curve curve = Curve::easeInOut(0, 1, 1, 0);
  return curve;
}

void CameraShake::ShakeOnce(float duration, float speed, Vec3 amount, Camera* camera, const Curve* curve,
                            bool deltaMovement) {
  // Written as a negation so that a NaN duration is refused too; offsetOf divides by it.
  if (camera == nullptr || !(duration > 0)) return;
  SceneNode& node = camera->node();
  CameraShake* shaker = node.getComponent<CameraShake>();
  if (shaker == nullptr) shaker = &node.addComponent<CameraShake>();
  // The default curve is shared rather than copied: a shake in play then allocates nothing.
  shaker->shakes_.push_back(Shake{duration, speed, amount, curve ? *curve : Curve{}, curve == nullptr, deltaMovement,
                                  node.localPosition(), Random::nextU32()});
  ++shaker->started_;
}

bool CameraShake::isShaking(const Camera* camera) {
  if (camera == nullptr) return false;
  const CameraShake* shaker = camera->node().getComponent<CameraShake>();
  return shaker != nullptr && !shaker->shakes_.empty();
}

int CameraShake::shakeCount(const Camera* camera) {
  if (camera == nullptr) return 0;
  const CameraShake* shaker = camera->node().getComponent<CameraShake>();
  return shaker != nullptr ? shaker->started_ : 0;
}

// Blends the lattice values on either side of `t`. At t = 2.25, f is 0.25 and smooth 0.15625, so
// the result stays near the value at 2. The weight is flat at both ends, so motion has no kink at
// whole numbers.
float CameraShake::noise(std::uint32_t seed, int axis, float t) {
  const float cell = std::floor(t);
  const auto i = static_cast<std::int32_t>(cell);
  const float f = t - cell;
  const float smooth = f * f * (3.0f - 2.0f * f);
  return math::lerpUnclamped(latticeValue(seed, axis, i), latticeValue(seed, axis, i + 1), smooth);
}

Vec3 CameraShake::offsetOf(const Shake& s) const {
  // A finished shake gives zero, so its last lateUpdate takes its offset off the node before it is
  // erased.
  if (s.elapsed >= s.duration) return {};
  const float strength = (s.sharedCurve ? defaultCurve() : s.ownCurve).evaluate(s.elapsed / s.duration);
  const float t = s.elapsed * s.speed * kCyclesPerSecondAtSpeed1;
  return Vec3{noise(s.seed, 0, t) * s.amount.x, noise(s.seed, 1, t) * s.amount.y, noise(s.seed, 2, t) * s.amount.z} *
         strength;
}

void CameraShake::lateUpdate() {
  if (shakes_.empty() && applied_ == Vec3{}) return;
  const float dt = Time::deltaTime();
  Vec3 deltaOffset{};
  const Shake* absolute = nullptr;
  Vec3 absoluteOffset{};
  for (Shake& s : shakes_) {
    s.elapsed += dt;
    const Vec3 offset = offsetOf(s);
    if (s.deltaMovement) {
      deltaOffset += offset;
    } else {
      absolute = &s;  // the latest absolute shake holds the node
      absoluteOffset = offset;
    }
  }
  SceneNode& n = node();
  if (absolute != nullptr) {
    // Held in place: the node sits at its rest place plus the offset, along its own axes.
    n.setLocalPosition(absolute->restPosition + n.localRotation() * absoluteOffset);
    // Setting the position wiped out any delta offset on the node, so nothing is left to subtract.
    applied_ = {};
  }
  // Moves by the change only: with 0.3 applied and 0.1 wanted, the node moves by -0.2, keeping
  // movement made by other code.
  n.translate(deltaOffset - applied_, Space::Self);
  applied_ = deltaOffset;
  // Erased last, since `absolute` points into this vector.
  std::erase_if(shakes_, [](const Shake& s) { return s.elapsed >= s.duration; });
}

}  // namespace engine
