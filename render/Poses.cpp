/*
 * Turns a state name and a time into a matrix that moves the foot point to the origin, turns and
 * scales there, then puts it back with the lift added.
 */
#include "render/Poses.h"

#include <cmath>

namespace render {

engine::Mat4 animationPose(const engine::Animator& animator, double time, float phase, float footY, float height) {
  using engine::Mat4;
  using engine::Quat;
  using engine::Vec3;
  if (!animator.enabled()) return Mat4::identity();
  constexpr double kTau = 6.283185307179586;
  const double t = time * animator.speed + phase;
  Vec3 lift{};
  Quat turn{};
  Vec3 scale{1, 1, 1};
  const std::string& state = animator.currentState;
  if (state == "Walk") {
    const double step = std::sin(kTau * 1.6 * t);  // about three steps a second
    lift.y = static_cast<float>(std::abs(step) * 0.06 * height);
    turn = Quat::fromEuler(4.0f, 0.0f, static_cast<float>(step * 7.0));
  } else if (state == "Pray") {
    // Swings between 0 and 1, so the tilt runs from 8 to 38; at t = 0 the cosine is 1 and bow is
    // 0.
    const double bow = 0.5 - 0.5 * std::cos(kTau * 0.7 * t);
    turn = Quat::fromEuler(static_cast<float>(8.0 + 30.0 * bow), 0.0f, 0.0f);
  } else if (state == "Idle") {
    scale.y = static_cast<float>(1.0 + 0.025 * std::sin(kTau * 0.5 * t));
  } else {
    return Mat4::identity();
  }
  const Vec3 foot{0, footY, 0};
  return Mat4::translation(foot + lift) * Mat4::trs({}, turn, scale) * Mat4::translation(foot * -1.0f);
}

}  // namespace render
