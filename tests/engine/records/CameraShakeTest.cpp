// The one-shot camera shake: it moves the camera by a delta that is back at zero when it ends,
// repeats exactly for one seed, and leaves other movement of the camera alone.

#include "engine/records/CameraShake.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Random.h"
#include "engine/loop/Engine.h"

namespace engine {
namespace {

struct ShakeScene {
  Engine eng;
  SceneNode& node = eng.activeScene().createNode("Main Camera");
  Camera& camera = node.addComponent<Camera>();
  ShakeScene() {
    node.setTag("MainCamera");
    node.setPosition({1, 2, 3});
    node.setEulerAngles({0, 90, 0});
    eng.frame();
  }
  /// The camera's positions over `frames` frames after a shake on the main camera.
  std::vector<Vec3> shake(int frames, float duration = 0.2f) {
    CameraShake::ShakeOnce(duration, 0.5f);
    std::vector<Vec3> out;
    for (int i = 0; i < frames; ++i) {
      eng.frame();
      out.push_back(node.position());
    }
    return out;
  }
};

TEST(CameraShakeTest, MovesTheCameraAndReturnsItWhenTheShakeEnds) {
  ShakeScene s;
  const std::vector<Vec3> path = s.shake(20);  // 0.2 s = 12 frames, then rest
  float largest = 0;
  for (int i = 0; i < 11; ++i) largest = std::max(largest, distance(path[i], Vec3{1, 2, 3}));
  EXPECT_GT(largest, 0.01f);
  EXPECT_LE(largest, distance(Vec3{}, CameraShake::defaultAmount()) + 1e-4f);
  // The camera's own x axis is world -z here, and the default amount has no depth: the sway
  // follows the camera's axes, so world x never changes.
  for (const Vec3& p : path) EXPECT_NEAR(p.x, 1, 1e-4f);
  EXPECT_NEAR(distance(path.back(), Vec3{1, 2, 3}), 0, 1e-5f);
  EXPECT_FALSE(CameraShake::isShaking());
  EXPECT_EQ(CameraShake::shakeCount(), 1);
}

// The caller's curve is the one followed, also when shakes with the shared default run beside
// it and end before it: a flat zero curve holds the camera still.
TEST(CameraShakeTest, AShakeFollowsTheCurveItWasGiven) {
  ShakeScene s;
  const Curve still{{0, 0}, {1, 0}};
  CameraShake::ShakeOnce(0.1f, 0.5f, CameraShake::defaultAmount(), &s.camera);  // default curve, ends first
  CameraShake::ShakeOnce(0.5f, 0.5f, CameraShake::defaultAmount(), &s.camera, &still);
  s.eng.runFrames(8);  // the first shake is over and gone
  EXPECT_EQ(s.node.getComponent<CameraShake>()->activeShakes(), 1);
  for (int i = 0; i < 10; ++i) {
    s.eng.frame();
    EXPECT_NEAR(distance(s.node.position(), Vec3{1, 2, 3}), 0, 1e-5f) << i;
  }
}

TEST(CameraShakeTest, MovementMadeDuringTheShakeIsKept) {
  ShakeScene s;
  CameraShake::ShakeOnce(0.2f, 0.5f);
  s.eng.runFrames(4);
  EXPECT_TRUE(CameraShake::isShaking());
  s.node.setPosition(s.node.position() + Vec3{0, 10, 0});
  s.eng.runFrames(20);
  EXPECT_NEAR(distance(s.node.position(), Vec3{1, 12, 3}), 0, 1e-4f);
}

TEST(CameraShakeTest, OneSeedGivesOnePathAndOverlappingShakesAllCount) {
  Random::seed(7);
  std::vector<Vec3> first = ShakeScene{}.shake(12);
  Random::seed(7);
  std::vector<Vec3> again = ShakeScene{}.shake(12);
  EXPECT_EQ(first, again);

  ShakeScene s;
  CameraShake::ShakeOnce(0.5f, 1);
  CameraShake::ShakeOnce(0.1f, 1);
  EXPECT_EQ(CameraShake::shakeCount(), 2);
  s.eng.runFrames(10);
  EXPECT_TRUE(CameraShake::isShaking());
  s.eng.runFrames(30);
  EXPECT_FALSE(CameraShake::isShaking());
  EXPECT_NEAR(distance(s.node.position(), Vec3{1, 2, 3}), 0, 1e-5f);
}

TEST(CameraShakeTest, NoCameraOrNoDurationDoesNothing) {
  ShakeScene s;
  CameraShake::ShakeOnce(0.2f, 0.5f, CameraShake::defaultAmount(), nullptr);
  CameraShake::ShakeOnce(0, 0.5f);
  CameraShake::ShakeOnce(-1, 0.5f);
  EXPECT_EQ(CameraShake::shakeCount(), 0);
  EXPECT_EQ(s.node.getComponent<CameraShake>(), nullptr);
  EXPECT_FALSE(CameraShake::isShaking(nullptr));
}

}  // namespace
}  // namespace engine
