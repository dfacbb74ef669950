#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "engine/math/Curve.h"

using namespace engine;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

struct Sample {
  float time, value;
};

void expectSamples(const Curve& curve, std::initializer_list<Sample> samples, const char* what) {
  for (const Sample& s : samples) EXPECT_NEAR(curve.evaluate(s.time), s.value, 1e-5f) << what << " at " << s.time;
}

Keyframe weighted(float time, float value, float inTangent, float outTangent, float weight) {
  return Keyframe{time, value, inTangent, outTangent, weight, weight, WeightedMode::Both};
}

TEST(Curve, EmptyAndSingleKey) {
  expectSamples(Curve{}, {{-1, 0}, {0, 0}, {5, 0}}, "no key");
  expectSamples(Curve{Keyframe{2, 7, 3, 3}}, {{-1, 7}, {2, 7}, {9, 7}}, "one key");
}

TEST(Curve, HermiteTangentsScaleWithDuration) {
  // Keys (0, 0, slope 1) and (2, 0, slope -1): the cubic through them is f(t) = t - t²/2.
  const Curve arch{Keyframe{0, 0, 1, 1}, Keyframe{2, 0, -1, -1}};
  expectSamples(arch, {{0, 0}, {0.5f, 0.375f}, {1, 0.5f}, {1.5f, 0.375f}, {2, 0}}, "arch");
  expectSamples(arch, {{-3, 0}, {8, 0}}, "arch outside");
  // Flat tangents: smoothstep shape, clamped outside.
  const Curve ease = Curve::easeInOut(0, 0, 1, 1);
  expectSamples(ease, {{-1, 0}, {0, 0}, {0.25f, 0.15625f}, {0.5f, 0.5f}, {1, 1}, {2, 1}}, "ease");
  expectSamples(Curve::linear(0, 0, 2, 4), {{0.5f, 1}, {1, 2}, {3, 4}}, "linear");
  expectSamples(Curve::constant(0, 1, 3), {{-1, 3}, {0.5f, 3}, {2, 3}}, "constant");
}

TEST(Curve, WeightedSegments) {
  // Weights of 1/3 put the Bézier's control points where the Hermite's are.
  const Curve hermite{Keyframe{0, 0, 1, 1}, Keyframe{2, 0, -1, -1}, Keyframe{3, 2, 4, 0}};
  const Curve third{weighted(0, 0, 1, 1, 1.f / 3), weighted(2, 0, -1, -1, 1.f / 3), weighted(3, 2, 4, 0, 1.f / 3)};
  for (float t = -0.5f; t <= 3.5f; t += 0.125f) EXPECT_NEAR(third.evaluate(t), hermite.evaluate(t), 1e-5f) << t;

  // Zero weights collapse the control points onto the keys: a straight line whatever the tangents.
  const Curve straight{weighted(0, 0, 5, 5, 0), weighted(2, 4, -3, -3, 0)};
  expectSamples(straight, {{0.25f, 0.5f}, {1, 2}, {1.9f, 3.8f}}, "zero weights");

  // Full weights, flat tangents: x(s) = 3(1-s)²s + s³, y(s) = 3(1-s)s² + s³; s = 1/4 gives (7/16, 5/32).
  const Curve full{weighted(0, 0, 0, 0, 1), weighted(1, 1, 0, 0, 1)};
  expectSamples(full, {{0.4375f, 0.15625f}, {0.5f, 0.5f}, {0.5625f, 0.84375f}}, "full weights");

  // Only the left key's out side weighted: the right key's in side counts 1/3.
  Keyframe left{0, 0, 0, 0, 1, 0, WeightedMode::Out};
  expectSamples(Curve{left, Keyframe{1, 1}}, {{0, 0}, {1, 1}}, "one-sided ends");
  left.outWeight = 1.f / 3;
  for (float t : {0.1f, 0.5f, 0.8f})
    EXPECT_NEAR(Curve({left, Keyframe{1, 1}}).evaluate(t), Curve::easeInOut(0, 0, 1, 1).evaluate(t), 1e-5f) << t;
}

TEST(Curve, InfiniteTangentHoldsLeftValue) {
  const Curve step{Keyframe{0, 1, 0, kInf}, Keyframe{1, 5, 0, 0}};
  expectSamples(step, {{0, 1}, {0.5f, 1}, {0.999f, 1}, {1, 5}}, "step");
}

TEST(Curve, KeysStaySortedAndIndexIsChecked) {
  Curve c{Keyframe{2, 20}, Keyframe{0, 0}};
  c.addKey(Keyframe{1, 10});
  ASSERT_EQ(c.length(), 3);
  for (int i = 0; i < c.length(); ++i) EXPECT_EQ(c[i].time, float(i));
  EXPECT_THROW(c[3], std::out_of_range);
  EXPECT_THROW(c[-1], std::out_of_range);
  EXPECT_EQ(Curve::linear(1, 2, 1, 5).length(), 1);
}

}  // namespace
