/*
 * Checks how a shake routine ends: at once when no time is left, after its time at zero speed, or
 * without its callback when its node is destroyed. The fixture's host runs each routine on a
 * second node, and the counter `thens` tells whether the final callback ran.
 */
#include "ZevoTools/ShakeUpdate.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/loop/Engine.h"

namespace {

using namespace ZevoTools;

struct Host : engine::SceneComponent {};

class ShakeUpdateTest : public ::testing::Test {
 protected:
  engine::Engine eng;
  Host& host = eng.activeScene().createNode("host").addComponent<Host>();
  engine::SceneNode& node = eng.activeScene().createNode("shaken");
  int thens = 0;
  Action<engine::SceneNode&> then = [this](engine::SceneNode& n) {
    EXPECT_EQ(&n, &node);
    ++thens;
  };
};

TEST_F(ShakeUpdateTest, NoTimeLeftRunsThenAtTheFirstStepWithoutMoving) {
  for (float time : {0.0f, -1.0f}) {
    node.setPosition({1, 2, 3});
    const int before = thens;
    // No frame is run here: the routine reaches its end inside startRoutine, so the callback is
    // already counted when the call returns.
    host.startRoutine(ShakeUpdate::ShakeCoroutine(node, 10, 1, time, then));
    EXPECT_EQ(thens, before + 1);
    EXPECT_EQ(node.position(), (engine::Vec3{1, 2, 3}));
  }
}

TEST_F(ShakeUpdateTest, ZeroSpeedStaysPutAndStillEnds) {
  node.setPosition({1, 2, 3});
  host.startRoutine(ShakeUpdate::ShakeCoroutine(node, 0, 1, 0.5f, then));
  // The limit of 60 frames keeps a routine that never ends from hanging the test.
  for (int f = 0; f < 60 && thens == 0; ++f) {
    eng.frame();
    EXPECT_EQ(node.position(), (engine::Vec3{1, 2, 3}));
  }
  EXPECT_EQ(thens, 1);
  EXPECT_GE(engine::Time::time(), 0.5f - 1e-5f);
}

TEST_F(ShakeUpdateTest, ANodeDestroyedMidShakeEndsTheRoutine) {
  engine::CapturedLog captured;
  engine::log::setStderrEnabled(false);
  engine::RoutineHandle h = host.startRoutine(ShakeUpdate::ShakeCoroutine(node, 5, 1, 2.0f, then));
  eng.runFrames(3);
  engine::Objects::destroy(node);
  eng.runFrames(3);
  engine::log::setStderrEnabled(true);
  EXPECT_TRUE(h.finished());
  EXPECT_EQ(thens, 0);
}

}  // namespace
