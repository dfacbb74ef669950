#pragma once
// Keyframed float curve. Between two keys a segment is a cubic Hermite (tangents scaled by the
// segment's duration) unless either side is weighted, in which case it is a cubic Bézier in
// (time, value) whose inner control points sit at the weights' share of the duration along the
// tangents. Outside the keys the curve holds the first / last value.

#include <initializer_list>
#include <vector>

namespace engine {

/// Which of a key's two weights shape its segments; unweighted sides use 1/3.
enum class WeightedMode { None = 0, In = 1, Out = 2, Both = 3 };

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   ///< slope arriving at the key; infinite makes the segment before it a step
  float outTangent = 0;  ///< slope leaving the key; infinite makes the segment after it a step
  float inWeight = 1.0f / 3;
  float outWeight = 1.0f / 3;
  WeightedMode weightedMode = WeightedMode::None;
};

class Curve {
 public:
  Curve() = default;
  /// Keys in any order; they are sorted by time (keys of equal time keep their order).
  Curve(std::initializer_list<Keyframe> keys);
  /// Keys in any order; they are sorted by time (keys of equal time keep their order).
  explicit Curve(std::vector<Keyframe> keys);

  /// Value at `time`: 0 with no key, the value of a lone key, clamped outside the keys.
  float evaluate(float time) const;
  /// Inserts a key, keeping the keys sorted by time (after any key of the same time).
  void addKey(Keyframe key);
  /// The number of keys.
  int length() const { return static_cast<int>(keys_.size()); }
  /// The keys, sorted by time.
  const std::vector<Keyframe>& keys() const { return keys_; }
  /// Key by index; throws std::out_of_range. Changing a key's time here must keep the order.
  Keyframe& operator[](int index);
  /// Key by index; throws std::out_of_range.
  const Keyframe& operator[](int index) const;

  /// Straight line from (t0, v0) to (t1, v1); a single key when t0 == t1.
  static Curve linear(float t0, float v0, float t1, float v1);
  /// S-shaped ease from (t0, v0) to (t1, v1) with flat ends; a single key when t0 == t1.
  static Curve easeInOut(float t0, float v0, float t1, float v1);
  /// Flat at v from t0 to t1.
  static Curve constant(float t0, float t1, float v);

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace engine
