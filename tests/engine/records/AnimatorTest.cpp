// The animation controller record: triggers (history, pending set, consumption) and parameters
// by hash.

#include <gtest/gtest.h>

#include "engine/records/Animator.h"
#include "engine/loop/Engine.h"

using namespace engine;

namespace {

struct AnimatorTest : ::testing::Test {
  Engine eng;
  Animator& anim = eng.activeScene().createNode("Member").addComponent<Animator>();
};

TEST_F(AnimatorTest, TriggersStaySetUntilConsumedOrResetAndAreAllRecorded) {
  EXPECT_EQ(anim.currentState, "Idle");
  anim.setTrigger("Walk");
  anim.setTrigger("Walk");  // still one pending trigger, two recorded
  anim.setTrigger(Animator::stringToHash("Pray"));  // by hash, never named before
  EXPECT_EQ(anim.currentState, "#" + std::to_string(Animator::stringToHash("Pray")));
  anim.setTrigger("Pray");
  EXPECT_EQ(anim.currentState, "Pray");
  EXPECT_EQ(anim.triggerCount("Walk"), 2);

  EXPECT_TRUE(anim.consumeTrigger("Walk"));
  EXPECT_FALSE(anim.consumeTrigger("Walk"));
  EXPECT_TRUE(anim.isTriggerSet("Pray"));
  anim.resetTrigger("Pray");
  EXPECT_FALSE(anim.consumeTrigger("Pray"));
  EXPECT_EQ(anim.firedTriggers.size(), 4u);
  EXPECT_EQ(anim.firedTriggers.front(), "Walk");
}

TEST_F(AnimatorTest, ParametersByHashAndByNameAreOneParameterPerKind) {
  const int blend = Animator::stringToHash("Blend");
  EXPECT_FALSE(anim.hasParameter(blend));
  EXPECT_EQ(anim.getFloat(blend), 0);
  anim.setFloat("Blend", 0.75f);
  EXPECT_EQ(anim.getFloat(blend), 0.75f);
  anim.setFloat(blend, 0.5f);
  EXPECT_EQ(anim.getFloat("Blend"), 0.5f);
  EXPECT_TRUE(anim.hasParameter(blend));

  anim.setInteger("Lives", 3);
  anim.setBool("Grounded", true);
  EXPECT_EQ(anim.getInteger(Animator::stringToHash("Lives")), 3);
  EXPECT_TRUE(anim.getBool(Animator::stringToHash("Grounded")));
  EXPECT_FALSE(anim.getBool("Flying"));

  anim.setEnabled(false);  // a disabled controller still records what it is told
  anim.setFloat(blend, 1);
  anim.setTrigger("Walk");
  EXPECT_EQ(anim.getFloat(blend), 1);
  EXPECT_TRUE(anim.isTriggerSet("Walk"));
}

}  // namespace
