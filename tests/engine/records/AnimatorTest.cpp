// The animation controller: triggers (history, pending set, consumption), parameters by hash,
// and the state machine that plays them on the engine's clock.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/loop/Engine.h"
#include "engine/records/Animator.h"
#include "engine/scene/SceneFile.h"

using namespace engine;

namespace {

// Members are built in the order they are declared: the engine has to come first because the
// animator is created in its active scene.
struct AnimatorTest : ::testing::Test {
  Engine eng;
  Animator& anim = eng.activeScene().createNode("Member").addComponent<Animator>();
};

TEST_F(AnimatorTest, TriggersStaySetUntilConsumedOrResetAndAreAllRecorded) {
  EXPECT_EQ(anim.currentState, "Idle");
  anim.setTrigger("Walk");
  anim.setTrigger("Walk");                          // still one pending trigger, two recorded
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

// A long session keeps the latest triggers only, while the counts cover every one since the start.
TEST_F(AnimatorTest, TheHistoryKeepsTheLatestTriggersAndCountsThemAll) {
  const int fired = static_cast<int>(Animator::kTriggerHistory) * 3 + 6;  // the last one "Walk"
  for (int i = 0; i < fired; ++i) anim.setTrigger(i % 2 ? "Walk" : "A trigger with a long name");
  EXPECT_EQ(anim.triggerCount("Walk"), fired / 2);
  EXPECT_EQ(anim.triggerCount("A trigger with a long name"), fired - fired / 2);
  ASSERT_EQ(anim.firedTriggers.size(), Animator::kTriggerHistory);
  for (std::size_t k = 0; k < Animator::kTriggerHistory; ++k) {
    const int i = fired - static_cast<int>(Animator::kTriggerHistory) + static_cast<int>(k);
    EXPECT_EQ(anim.firedTriggers[k], i % 2 ? "Walk" : "A trigger with a long name") << k;
  }
  EXPECT_EQ(anim.currentState, "Walk");
}

TEST_F(AnimatorTest, ParametersByHashAndByNameAreOneParameterPerKind) {
  const int blend = Animator::stringToHash("Blend");
  EXPECT_FALSE(anim.hasParameter(blend));
  // Reading a parameter that was never set gives zero, or false for a bool, and needs no check
  // beforehand.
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

TEST_F(AnimatorTest, StateTriggersMoveTheMachineAfterTheFrameAndCrossFade) {
  eng.runFrames(1);  // the first frame has no frame time
  EXPECT_EQ(anim.playingState(), "Idle");
  anim.setTrigger("Walk");
  anim.setTrigger("Blend");  // names no state: stays set for whoever reads it
  EXPECT_EQ(anim.playingState(), "Idle");
  eng.runFrames(1);
  EXPECT_EQ(anim.playingState(), "Walk");
  EXPECT_FALSE(anim.isTriggerSet("Walk"));
  EXPECT_TRUE(anim.isTriggerSet("Blend"));
  EXPECT_EQ(anim.playback().previous, Animator::stateIndex("Idle"));
  EXPECT_GT(anim.playback().weight, 0.0f);
  EXPECT_LT(anim.playback().weight, 1.0f);

  eng.runFrames(12);  // 0.2 s at 60 frames a second: the blend is over
  EXPECT_EQ(anim.playback().previous, -1);
  EXPECT_EQ(anim.playback().weight, 1.0f);
  const double walked = anim.playback().time;
  EXPECT_NEAR(walked, 13.0 / 60, 1e-6);

  anim.setTrigger("Walk");  // walking already: walks on without starting over
  eng.runFrames(1);
  EXPECT_NEAR(anim.playback().time, walked + 1.0 / 60, 1e-6);

  // The last state trigger of a frame wins; the record keeps them all.
  anim.setTrigger("Sit");
  anim.setTrigger("Pray");
  eng.runFrames(1);
  EXPECT_EQ(anim.playingState(), "Pray");
  EXPECT_EQ(anim.playback().previous, Animator::stateIndex("Walk"));
  EXPECT_EQ(anim.currentState, "Pray");
  EXPECT_EQ(anim.triggerCount("Walk"), 2);
}

TEST_F(AnimatorTest, SpeedScalesClipTimeAndADisabledControllerHoldsItsPose) {
  eng.runFrames(1);
  anim.setTrigger("Walk");
  anim.speed = 1.4f;
  eng.runFrames(60);
  EXPECT_NEAR(anim.playback().time, 1.4, 1e-4);

  anim.setEnabled(false);
  anim.setTrigger("Pray");  // recorded, played once enabled again
  eng.runFrames(30);
  EXPECT_NEAR(anim.playback().time, 1.4, 1e-4);
  EXPECT_EQ(anim.playingState(), "Walk");
  anim.setEnabled(true);
  eng.runFrames(1);
  EXPECT_EQ(anim.playingState(), "Pray");

  anim.speed = std::numeric_limits<float>::quiet_NaN();  // a broken speed stands still, never NaN
  eng.runFrames(5);
  EXPECT_TRUE(std::isfinite(anim.playback().time));
}

TEST_F(AnimatorTest, SceneFilesWithoutAModelLoadAsBefore) {
  registerEngineComponents();
  const std::string text = R"({"nodes": [
      {"id": 1, "name": "Member", "components": [{"id": 2, "type": "Animator", "fields": {"speed": 2}}]},
      {"id": 3, "name": "Winner", "components": [{"id": 4, "type": "Animator",
                                                  "fields": {"model": "models/person.glb", "crossFade": 0.3}}]}]})";
  Scene scene("Animators", -1);
  scenefile::load(scene, scenefile::parse(text, "animators.json"), "animators.json");
  const Animator* plain = scene.findAny("Member")->getComponent<Animator>();
  const Animator* winner = scene.findAny("Winner")->getComponent<Animator>();
  EXPECT_EQ(plain->speed, 2);
  EXPECT_EQ(plain->model, "");
  EXPECT_EQ(plain->crossFade, 0.2f);
  EXPECT_EQ(winner->model, "models/person.glb");
  EXPECT_EQ(winner->crossFade, 0.3f);
}

}  // namespace
