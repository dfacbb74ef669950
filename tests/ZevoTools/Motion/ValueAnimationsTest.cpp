/*
 * Checks Bezier interpolation and the animations that change material colours and floats, animator
 * parameters and node positions frame by frame. An animation is scheduled as soon as it is
 * created, so the tests only step frames and then read the value, the callback count and
 * scheduled(). Reaching the target calls the callback, while losing the animated object drops the
 * task silently.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ZevoTools/Lerping/Lerp.h"
#include "ZevoTools/Motion/MotionFixture.h"
#include "ZevoTools/ShaderPool.h"
#include "engine/core/Object.h"
#include "engine/records/Animator.h"
#include "engine/resources/Material.h"

using namespace engine;
using namespace ZevoTools;
namespace Lerp = ZevoTools::Lerping::Lerp;
using motiontest::expectNear;

namespace {

using ValueAnimations = motiontest::MotionTest;

TEST(Bezier, HalfwayPointsAndClampedAmounts) {
  const Vec3 a{0, 0, 0}, b{4, 8, 0}, c{8, 0, 4}, d{16, 8, 8};
  // At 0.5 the quadratic weights are 1/4, 1/2, 1/4 and the cubic ones 1/8, 3/8, 3/8, 1/8.
  expectNear(Lerp::QuadraticLerp(a, b, c, 0.5f), a / 4 + b / 2 + c / 4);
  expectNear(Lerp::CubicLerp(a, b, c, d, 0.5f), (a + 3 * b + 3 * c + d) / 8);
  EXPECT_EQ(Lerp::CubicLerp(a, b, c, d, 1.5f), Lerp::CubicLerp(a, b, c, d, 1));
  EXPECT_EQ(Lerp::CubicLerp(a, b, c, d, -1), a);
}

TEST_F(ValueAnimations, ColourConditionWeighsAlphaAQuarter) {
  struct Case {
    Rgba start;
    bool endsAfterOneStep;
  };
  const Case cases[] = {
      {{0, 0, 0, 0.9f}, true},   // 0.25 x 0.1^2 = 0.0025: close enough
      {{0.2f, 0, 0, 1}, false},  // 0.2^2 = 0.04: keeps running
  };
  for (const Case& c : cases) {
    auto mat = Material::create();
    mat->setColor("_Tint", c.start);
    int ends = 0;
    // At speed 0.01 one frame hardly changes the colour, so the end test in effect judges the
    // start colour.
    auto task = Lerp::ColorAnim(
        *mat, "_Tint", Rgba{0, 0, 0, 1}, 0.01f, [&] { ++ends; }, 42);
    EXPECT_EQ(task->InstanceId(), 42);
    frames(1);
    EXPECT_EQ(ends, c.endsAfterOneStep ? 1 : 0);
    // Stops the case that is still running before its material goes out of scope; the finished
    // task accepts the call as well.
    task->Dispose();
  }
}

TEST_F(ValueAnimations, FullStepsArriveAtOnceAndAStartOnTargetEndsAfterOneStep) {
  auto mat = Material::create();
  mat->setFloat("_Level", 0);
  int ends = 0;
  Lerp::FloatAnim(*mat, "_Level", 1, 60, [&] { ++ends; });  // speed x frame time = 1
  frames(1);
  EXPECT_EQ(mat->getFloat("_Level"), 1);
  EXPECT_EQ(ends, 1);
  Lerp::FloatAnim(*mat, "_Level", 1, 3, [&] { ++ends; });
  frames(1);
  EXPECT_EQ(ends, 2);
  EXPECT_EQ(scheduled(), 0);
}

TEST_F(ValueAnimations, AlphaFadeSwitchesShaderAndChangesOnlyAlpha) {
  auto mat = Material::create();
  mat->setColor(Rgba{0.2f, 0.4f, 0.6f, 1});
  int ends = 0;
  Lerp::AlphaFade(*mat, 0, 60, [&] { ++ends; });
  // The shader is switched by the call itself, before the first frame.
  EXPECT_EQ(&mat->shader(), ShaderPool::FadeShader());
  frames(1);
  EXPECT_EQ(mat->color(), (Rgba{0.2f, 0.4f, 0.6f, 0}));
  EXPECT_EQ(ends, 1);
}

TEST_F(ValueAnimations, ControllerAnimationStopsWithinStopValueWithoutSnapping) {
  SceneNode& n = node("N");
  auto& animator = n.addComponent<Animator>();
  const int blend = Animator::stringToHash("Blend");
  int ends = 0;
  auto task = Lerp::LerpAnim(animator, blend, 1, 6, [&] { ++ends; });
  EXPECT_EQ(task->InstanceId(), animator.id());
  int frameCount = 0;
  // The frame limit keeps a callback that never comes from hanging the test.
  while (ends == 0 && frameCount < 1000) {
    frames(1);
    ++frameCount;
  }
  EXPECT_EQ(ends, 1);
  EXPECT_LE(std::fabs(animator.getFloat(blend) - 1), 0.1f);
  // If a frame closes 6 x 1/60 = 0.1 of the gap, 0.109 is left after 21 frames and 0.098 after 22,
  // which lies between the two bounds.
  EXPECT_GT(std::fabs(animator.getFloat(blend) - 1), 0.08f);  // ended as soon as it was close
}

TEST_F(ValueAnimations, CubicPathEndsOnItsLastPoint) {
  SceneNode& n = node("N");
  int ends = 0;
  // The node's own position is the first of the four curve points; the three given here are the
  // rest.
  Lerp::CubicLerpAnim(n, {0, 4, 0}, {4, 4, 0}, {4, 0, 0}, 2, nullptr, [&] { ++ends; });
  frames(31);  // the amount reaches 1 after half a second
  EXPECT_EQ(n.position(), (Vec3{4, 0, 0}));
  EXPECT_EQ(ends, 1);
}

TEST_F(ValueAnimations, DestroyedTargetsEndTheAnimationWithoutThen) {
  SceneNode& n = node("N");
  auto& animator = n.addComponent<Animator>();
  int ends = 0;
  // The tiny speeds keep all three animations far from their targets until the objects are gone.
  Lerp::LerpAnim(animator, 1, 100, 0.1f, [&] { ++ends; });
  Lerp::CubicLerpAnim(n, {}, {}, {9, 9, 9}, 0.01f, nullptr, [&] { ++ends; });
  auto mat = Material::create();
  Lerp::FloatAnim(*mat, 7, 100, 0.1f, [&] { ++ends; });
  frames(1);
  // Takes the animator along with the node, so this ends two of the animations.
  Objects::destroy(n);
  mat.reset();  // the last owner of the material lets go
  frames(4);
  EXPECT_EQ(scheduled(), 0);
  EXPECT_EQ(ends, 0);
}

}  // namespace
