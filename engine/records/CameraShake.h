#pragma once
// A one-shot camera shake. ShakeOnce adds a CameraShake to the camera's node on first use; the
// component sums every running shake into one offset in the camera's own axes and moves the node
// by the change of that offset each late step. The offset is back at zero when the last shake
// ends, so code that moves the camera meanwhile keeps its movement.
//
// Each shake is smooth value noise in [-1, 1] per axis, scaled by its amount and by its curve
// (evaluated over the shake's normalised time 0..1). The noise keys come from engine::Random, so
// headless runs repeat exactly.

#include <cstdint>
#include <vector>

#include "engine/math/Curve.h"
#include "engine/math/Vec.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneComponent.h"

namespace engine {

class CameraShake : public SceneComponent {
 public:
  /// Noise cycles per second of a shake of speed 1.
  static constexpr float kCyclesPerSecondAtSpeed1 = 20.0f;

  /// The amount used when the caller gives none: a small sway right/left and up/down.
  static Vec3 defaultAmount() { return {0.25f, 0.25f, 0.0f}; }
  /// The curve used when the caller gives none: full strength easing out to nothing.
  static const Curve& defaultCurve();

  /// Shakes `camera`'s node for `duration` seconds of game time. `speed` scales how fast the
  /// noise changes, `amount` is the largest offset per camera axis, `curve` the strength over the
  /// shake's 0..1 time. With `deltaMovement` the node moves by the offset's change each step;
  /// without it the node is held at the place it had when the shake began, plus the offset. A null
  /// camera or a duration that is not positive does nothing.
  static void ShakeOnce(float duration, float speed, Vec3 amount = defaultAmount(), Camera* camera = Camera::main(),
                        const Curve* curve = nullptr, bool deltaMovement = true);

  /// Whether a shake is running on `camera` (false for null or a camera never shaken).
  static bool isShaking(const Camera* camera = Camera::main());
  /// Shakes started on `camera` so far (0 for null or a camera never shaken).
  static int shakeCount(const Camera* camera = Camera::main());

  /// The offset currently applied, in the camera's axes.
  Vec3 currentOffset() const { return applied_; }
  /// Shakes still running on this camera.
  int activeShakes() const { return static_cast<int>(shakes_.size()); }

  /// Room for a few overlapping shakes from the start, so that a punch's shake allocates nothing.
  CameraShake() { shakes_.reserve(8); }

  /// Advances the running shakes by the frame's game time and moves the camera by their offset.
  void lateUpdate() override;

 private:
  struct Shake {
    float duration;
    float speed;
    Vec3 amount;
    Curve ownCurve;    // the caller's curve, when it gave one
    bool sharedCurve;  // follows the shared default curve instead (nothing copied)
    bool deltaMovement;
    Vec3 restPosition;  // local position when the shake began (absolute mode)
    std::uint32_t seed;
    float elapsed = 0;
  };

  static float noise(std::uint32_t seed, int axis, float t);
  Vec3 offsetOf(const Shake& s) const;

  std::vector<Shake> shakes_;
  Vec3 applied_{};  // offset put on the node by delta shakes, to be taken back off
  int started_ = 0;
};

}  // namespace engine
