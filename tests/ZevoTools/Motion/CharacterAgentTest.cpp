/*
 * Drives a CharacterAgent through a minimal subclass on a node with a CharacterController. The
 * agent keeps one step task on the scheduler, which turns the node towards its destination and
 * walks it forward; Stop and destroying the node remove that task, and SetDestination brings it
 * back after a Stop.
 */
#include <gtest/gtest.h>

#include "ZevoTools/Motion/MotionFixture.h"
#include "ZevoTools/Move/CharacterAgent.h"
#include "engine/core/Object.h"
#include "engine/physics/CharacterController.h"

using namespace engine;
using namespace ZevoTools;
using namespace ZevoTools::Move;
using motiontest::kDt;

namespace {

struct Walker : CharacterAgent {};

class CharacterAgents : public motiontest::MotionTest {
 protected:
  // Speeds are set before the first frame, so they are in place when the start hook runs.
  Walker& walker(float speed, float rotateSpeed) {
    SceneNode& n = node("Walker");
    n.addComponent<CharacterController>();
    Walker& w = n.addComponent<Walker>();
    w.speed = speed;
    w.RotateSpeed = rotateSpeed;
    return w;
  }
};

TEST_F(CharacterAgents, TurnsTowardsTheDestinationAndWalksForward) {
  Walker& w = walker(6, 60);  // a full turn share each frame
  w.SetDestination({10, 0, 0});
  frames(2);  // the start hook replaces the step: still one task
  EXPECT_EQ(scheduled(), 1);
  EXPECT_NEAR(w.node().forward().x, 1, 1e-4f);
  EXPECT_GT(w.node().position().x, 0.05f);
  EXPECT_NEAR(w.node().position().z, 0, 1e-3f);
}

TEST_F(CharacterAgents, SpeedZeroOnlyTurns) {
  Walker& w = walker(0, 30);
  w.SetDestination({0, 0, -10});
  frames(3);
  EXPECT_EQ(w.node().position(), Vec3::zero());
  // The destination lies straight behind the walker, so any turn shows as an angle from the
  // starting rotation.
  EXPECT_GT(Quat::angle(w.node().rotation(), Quat::identity()), 1);
}

TEST_F(CharacterAgents, StopAndRestartKeepOneStep) {
  Walker& w = walker(6, 60);
  w.Stop();  // before start: nothing to stop
  frames(1);
  w.SetDestination({0, 0, 5});
  w.SetDestination({0, 0, 10});
  EXPECT_EQ(scheduled(), 1);
  w.Stop();
  EXPECT_EQ(scheduled(), 0);
  const Vec3 stoodAt = w.node().position();
  frames(2);
  EXPECT_EQ(w.node().position(), stoodAt);
  w.SetDestination({0, 0, 10});
  frames(1);
  // One step at speed 6 covers 0.1; a second scheduled step would double it.
  EXPECT_NEAR(w.node().position().z - stoodAt.z, 6 * kDt, 1e-3f);  // exactly one step per frame
}

TEST_F(CharacterAgents, DestroyedAgentLeavesTheScheduler) {
  Walker& w = walker(6, 60);
  frames(1);
  EXPECT_EQ(scheduled(), 1);
  Objects::destroy(w.node());
  frames(2);
  EXPECT_EQ(scheduled(), 0);
}

}  // namespace
