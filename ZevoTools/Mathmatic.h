#pragma once
// Small numeric operations and camera-ray shortcuts.
//
//   numbers ....... Inverse, Remap, Clamp, Clamp01, Max (a cap), Min (a floor), Difrance, HalfPower
//   percentages ... Calculate2Percent, Calculate3Percent
//   vectors ....... abs, Direction, ClosestPointToCircaleAlloc, InRange
//   camera ........ camera, Ray, RayMidleScreen, RaycastFromCamera, RaycastFromCameraMidle
//   textures ...... RaycastPointColor
//
// Overloads that take their value "by reference" take a std::reference_wrapper (std::ref(x)),
// which tells them apart from the by-value ones at the call site.

#include <cstdint>
#include <functional>
#include <memory>

#include "ZevoTools/Tuples.h"
#include "engine/math/Color.h"
#include "engine/math/Ray.h"
#include "engine/math/Vec.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Camera.h"

namespace ZevoTools {

class Mathmatic {
 public:
  static constexpr std::uint8_t Hundered = 100;  ///< for the toolkit's own use
  static constexpr float FloatMaxValue = 2048;
  static constexpr std::int16_t IntMaxValue = 4056;  // sic: not 4096
  static constexpr float PIto90Degree = 28.647888f;
  static constexpr float PIto180Degree = 57.295776f;
  static constexpr float PISqr = 6.2831855f;  // 2 pi, not pi squared

  // --- numbers --------------------------------------------------------------------------------
  static float Inverse(float value);  ///< -value (0 gives -0)
  static float Inverse(int value);    ///< -value as a float
  /// (value - FirstMin) / (FirstMax - FirstMin) * (SecondMax - SecondMin) + SecondMin, unclamped.
  static float Remap(float value, float FirstMin, float FirstMax, float SecondMin, float SecondMax);
  /// SecondMin + (value - FirstMin) * (SecondMax - SecondMin) / (FirstMax - FirstMin), the product
  /// first, the division truncating; SecondMin when FirstMax == FirstMin. Exact for every int.
  static int Remap(int value, int FirstMin, int FirstMax, int SecondMin, int SecondMax);
  /// min when value < min, else max when value > max, else value (the lower bound tested first).
  static float Clamp(float value, float min, float max);
  /// Clamp(value, 0, 1).
  static float Clamp01(float value);
  /// The int rule of Clamp; `value` itself is left unchanged.
  static int Clamp(std::reference_wrapper<int> value, int min, int max);
  static int Max(int value, int max);                                ///< value capped at max
  static float Max(std::reference_wrapper<float> value, float max);  ///< caps value itself, returns it
  static float Max(float value, float max);                          ///< value capped at max
  static int Min(int value, int min);                                ///< value raised to at least min
  static float Min(float value, float min);                          ///< value raised to at least min
  static float Difrance(float a, float b);                           ///< |a - b|
  /// |a - b|; std::overflow_error when it does not fit an int.
  static int Difrance(int a, int b);
  /// value to the power 0.5: the square root for value >= 0 (-0 gives +0), NaN below, +inf for -inf.
  static float HalfPower(float value);
  /// Each count's share of their total, in percent.
  static std::shared_ptr<Tuple2<float, float>> Calculate2Percent(float firstCount, float secondCount);
  /// Each count's share of their total, in percent.
  static Tuple3<float, float, float> Calculate3Percent(float firstCount, float secondCount, float thirdCount);

  // --- vectors --------------------------------------------------------------------------------
  static engine::Vec3 abs(engine::Vec3 v);  ///< each component's absolute value
  /// The unit vector from Point towards origin (zero when they coincide).
  static engine::Vec3 Direction(engine::Vec3 origin, engine::Vec3 Point);
  /// The point Radius from origin on the way to target (origin itself when they coincide).
  static engine::Vec3 ClosestPointToCircaleAlloc(engine::Vec3 origin, engine::Vec3 target, float Radius);
  /// distance(pos, pos1) <= range.
  static bool InRange(engine::Vec3 pos, engine::Vec3 pos1, float range);
  /// distance(pos, pos1) < range, strictly; range is left unchanged.
  static bool InRange(engine::Vec3 pos, engine::Vec3 pos1, std::reference_wrapper<float> range);

  // --- camera and rays ------------------------------------------------------------------------
  /// The cached camera; looks the main camera up again when none is cached or it was destroyed.
  /// Null when the scene has no main camera.
  static engine::Camera* camera();
  /// The ray from the camera through the pointer. Throws engine::NullReferenceError without a camera.
  static engine::Ray Ray();
  /// The ray from the camera's position along its forward. Throws without a camera.
  static engine::Ray RayMidleScreen();
  /// Raycast along Ray() with the engine's defaults; writes the hit.
  static bool RaycastFromCamera(engine::RaycastHit& hit);
  /// Raycast along Ray() with the given distance, layers and trigger handling.
  static bool RaycastFromCamera(engine::RaycastHit& hit, float MaxDistance, engine::LayerMask layerMask,
                                engine::QueryTriggerInteraction QueryTriggerInteraction);
  /// Raycast along RayMidleScreen() with the engine's defaults.
  static bool RaycastFromCameraMidle(engine::RaycastHit& hit);
  /// Raycast along RayMidleScreen() with the given distance, layers and trigger handling.
  static bool RaycastFromCameraMidle(engine::RaycastHit& hit, float maxDistance, engine::LayerMask layerMask,
                                     engine::QueryTriggerInteraction QueryTriggerInteraction);

  // --- textures -------------------------------------------------------------------------------
  /// The colour of the texture under a hit: the pixel of the readable main texture of the node's
  /// shared material at the hit's texture coordinate (times the texture scale, rounded down);
  /// grey without a collider, white when there is no readable texture.
  static engine::Rgba RaycastPointColor(const engine::RaycastHit& hit);

 private:
  static engine::Camera& requireCamera();
};

}  // namespace ZevoTools
