/*
 * Offers stateless number and vector helpers, and camera-based picking that goes from a screen ray
 * to a raycast to the colour of the texture that was hit. The ray functions share one cached
 * camera id and go through requireCamera, so a missing camera raises an error before a raycast
 * starts. RaycastPointColor works on a hit the caller already has and needs no camera. Max and Min
 * are a cap and a floor, the reverse of what std::max and std::min return.
 */
#include "ZevoTools/Mathmatic.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/loop/Input.h"
#include "engine/records/MeshRenderer.h"
#include "engine/scene/SceneNode.h"

namespace ZevoTools {

namespace {

// Kept by id: the registry tells whether it still lives, and nothing static holds an engine slot.
engine::ObjectId gCameraId = 0;

// Rounds down to an int; NaN reads as 0 and values beyond the int range stop at its ends.
int floorToInt(float v) {
  // Widening to double keeps the int limits exact in the comparisons below; as a float, the
  // largest int would round up to 2147483648.
  const double f = std::floor(static_cast<double>(v));
  if (!(f == f)) return 0;
  // Both ends are tested before the cast, because converting an out-of-range floating value to int
  // is undefined behaviour.
  if (f <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  if (f >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(f);
}

}  // namespace

float Mathmatic::Inverse(float value) { return -value; }
// Converting before negating avoids int overflow for the smallest int.
float Mathmatic::Inverse(int value) { return -static_cast<float>(value); }

// Mapping 5 from 0..10 to 100..200 gives 150, and 15 gives 250. FirstMax must differ from
// FirstMin, or the division by zero yields an infinity or NaN.
float Mathmatic::Remap(float value, float FirstMin, float FirstMax, float SecondMin, float SecondMax) {
  return (value - FirstMin) / (FirstMax - FirstMin) * (SecondMax - SecondMin) + SecondMin;
}

// Remap(1, 0, 3, 0, 10) computes 10 / 3 = 3; dividing first would give 0. For value -1 the result
// is -3, since truncation goes towards zero.
int Mathmatic::Remap(int value, int FirstMin, int FirstMax, int SecondMin, int SecondMax) {
  if (FirstMax == FirstMin) return SecondMin;
  // Differences of ints need 33 bits and their product 66: 128-bit keeps every case exact.
  const __int128 product = static_cast<__int128>(static_cast<std::int64_t>(value) - FirstMin) *
                           (static_cast<std::int64_t>(SecondMax) - SecondMin);
  const __int128 quotient = product / (static_cast<std::int64_t>(FirstMax) - FirstMin);  // truncates
  return static_cast<int>(static_cast<std::int64_t>(SecondMin + quotient));              // wraps when out of range
}

// With crossed bounds the lower one can win: Clamp(5, 10, 0) returns 10. A NaN value fails both
// tests and comes back unchanged.
float Mathmatic::Clamp(float value, float min, float max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

float Mathmatic::Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

int Mathmatic::Clamp(std::reference_wrapper<int> value, int min, int max) {
  const int v = value.get();
  if (v < min) return min;
  if (v > max) return max;
  return v;
}

// Max(7, 5) is 5 and Max(3, 5) is 3.
int Mathmatic::Max(int value, int max) { return value > max ? max : value; }

// Unlike the by-value overloads, this one writes the cap back into the caller's variable.
float Mathmatic::Max(std::reference_wrapper<float> value, float max) {
  if (value.get() > max) value.get() = max;
  return value.get();
}

float Mathmatic::Max(float value, float max) { return value > max ? max : value; }
// Min(2, 5) is 5 and Min(8, 5) is 8.
int Mathmatic::Min(int value, int min) { return value < min ? min : value; }
float Mathmatic::Min(float value, float min) { return value < min ? min : value; }
float Mathmatic::Difrance(float a, float b) { return std::fabs(a - b); }

// The subtraction runs in 64 bits because two ints can lie further apart than an int can hold:
// 2147483647 and -1 differ by 2147483648, which throws.
int Mathmatic::Difrance(int a, int b) {
  const std::int64_t d = static_cast<std::int64_t>(a) - b;
  const std::int64_t magnitude = d < 0 ? -d : d;
  if (magnitude > std::numeric_limits<int>::max())
    throw std::overflow_error("Mathmatic::Difrance: |" + std::to_string(a) + " - " + std::to_string(b) +
                              "| does not fit an int");
  return static_cast<int>(magnitude);
}

float Mathmatic::HalfPower(float value) { return std::pow(value, 0.5f); }

std::shared_ptr<Tuple2<float, float>> Mathmatic::Calculate2Percent(float firstCount, float secondCount) {
  // t is one percent of the total: counts 30 and 10 give 0.4, hence 75 and 25. Two zero counts
  // give NaN for both shares.
  const float t = (firstCount + secondCount) / Hundered;
  return std::make_shared<Tuple2<float, float>>(firstCount / t, secondCount / t);
}

Tuple3<float, float, float> Mathmatic::Calculate3Percent(float firstCount, float secondCount, float thirdCount) {
  const float t = (firstCount + secondCount + thirdCount) / Hundered;
  return {firstCount / t, secondCount / t, thirdCount / t};
}

engine::Vec3 Mathmatic::abs(engine::Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

engine::Vec3 Mathmatic::Direction(engine::Vec3 origin, engine::Vec3 Point) { return (origin - Point).normalized(); }

// With origin (0, 0, 0), target (10, 0, 0) and Radius 3 the result is (3, 0, 0). A target at (1,
// 0, 0) gives the same point, so the result can lie beyond the target.
engine::Vec3 Mathmatic::ClosestPointToCircaleAlloc(engine::Vec3 origin, engine::Vec3 target, float Radius) {
  return origin - (origin - target).normalized() * Radius;
}

bool Mathmatic::InRange(engine::Vec3 pos, engine::Vec3 pos1, float range) {
  return HalfPower((pos - pos1).sqrMagnitude()) <= range;
}

// At a distance of exactly 5 and a range of 5 this overload returns false, while the by-value one
// returns true; adding or dropping std::ref therefore changes the edge case.
bool Mathmatic::InRange(engine::Vec3 pos, engine::Vec3 pos1, std::reference_wrapper<float> range) {
  return HalfPower((pos - pos1).sqrMagnitude()) < range.get();
}

// A cached camera is returned for as long as it lives, even if another becomes the main one.
// Storing 0 when none is found makes the next call search again.
engine::Camera* Mathmatic::camera() {
  if (auto* cached = dynamic_cast<engine::Camera*>(engine::Object::find(gCameraId))) return cached;
  engine::Camera* main = engine::Camera::main();
  gCameraId = main ? main->id() : 0;
  return main;
}

engine::Camera& Mathmatic::requireCamera() {
  engine::Camera* c = camera();
  if (!c) engine::detail::throwNull();
  return *c;
}

engine::Ray Mathmatic::Ray() { return requireCamera().screenPointToRay(engine::Input::mousePosition()); }

// Uses the camera's transform alone, so the pointer position has no influence.
engine::Ray Mathmatic::RayMidleScreen() {
  const engine::SceneNode& n = requireCamera().node();
  return engine::Ray(n.position(), n.forward());
}

bool Mathmatic::RaycastFromCamera(engine::RaycastHit& hit) { return engine::Physics::raycast(Ray(), hit); }

bool Mathmatic::RaycastFromCamera(engine::RaycastHit& hit, float MaxDistance, engine::LayerMask layerMask,
                                  engine::QueryTriggerInteraction QueryTriggerInteraction) {
  return engine::Physics::raycast(Ray(), hit, MaxDistance, layerMask, QueryTriggerInteraction);
}

bool Mathmatic::RaycastFromCameraMidle(engine::RaycastHit& hit) {
  return engine::Physics::raycast(RayMidleScreen(), hit);
}

bool Mathmatic::RaycastFromCameraMidle(engine::RaycastHit& hit, float maxDistance, engine::LayerMask layerMask,
                                       engine::QueryTriggerInteraction QueryTriggerInteraction) {
  return engine::Physics::raycast(RayMidleScreen(), hit, maxDistance, layerMask, QueryTriggerInteraction);
}

engine::Rgba Mathmatic::RaycastPointColor(const engine::RaycastHit& hit) {
  // A destroyed collider counts as none, as every existence test does.
  if (!engine::exists(hit.collider)) return engine::Rgba::gray();
  if (auto* renderer = hit.collider->node().getComponent<engine::MeshRenderer>()) {
    // The local shared_ptrs keep the material and texture alive while the pixel is read.
    const std::shared_ptr<engine::Material> material = renderer->sharedMaterial();
    const std::shared_ptr<engine::Texture2D> texture = material ? material->mainTexture() : nullptr;
    if (texture && texture->isReadable()) {
      const engine::Vec2 s = material->mainTextureScale();
      // A coordinate of 0.25 on a 256-pixel width with scale 2 reads column 128. At 0.75 it asks
      // for column 384, beyond the width, and leaves the handling of that to getPixel.
      return texture->getPixel(floorToInt(hit.textureCoord.x * texture->width() * s.x),
                               floorToInt(hit.textureCoord.y * texture->height() * s.y));
    }
  }
  return engine::Rgba::white();
}

}  // namespace ZevoTools
