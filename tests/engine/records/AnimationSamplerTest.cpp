// Poses from the shipped person's clips: a walk moves the limbs, praying puts the hands together,
// a cross-fade lies between its two ends, and the rest pose skins to the bind pose.

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/device/Paths.h"
#include "engine/loop/Engine.h"
#include "engine/records/AnimationSampler.h"

using namespace engine;

namespace {

// Loads the person model afresh for each test and reduces a pose to single skinned points, so
// tests can compare positions instead of whole matrices.
struct AnimationSamplerTest : ::testing::Test {
  void SetUp() override {
    ModelResult r = readModelFile(std::string(SKYFIST_SOURCE_DIR) + "/assets/models/person.glb", personNeeds());
    // A fatal failure here makes gtest skip the test body, so tests can use model without checking
    // it.
    ASSERT_TRUE(r) << r.error;
    model = r.model;
    clips = ClipSet::of(*model);
  }

  /// Where a bind-pose point bound to `joint` is under the playback.
  Vec3 pointAt(const Animator::Playback& p, const char* joint, Vec3 bindPoint) const {
    // The arrays have room for kMaxJoints, but the spans pass only the skeleton's n joints;
    // entries past n are not meant to be read.
    std::array<JointPose, kMaxJoints> pose;
    std::array<Mat4, kMaxJoints> skin;
    const std::size_t n = model->skeleton.joints.size();
    samplePose(clips, p, std::span<JointPose>(pose.data(), n));
    skinningMatrices(model->skeleton, std::span<const JointPose>(pose.data(), n), std::span<Mat4>(skin.data(), n));
    // A skinning matrix carries a bind-pose point to its posed place, so bindPoint is in model
    // space, not relative to the joint. The joint must exist in the skeleton, because its index is
    // used directly.
    return skin[static_cast<std::size_t>(model->skeleton.find(joint))].multiplyPoint3x4(bindPoint);
  }
  static Animator::Playback playing(const char* state, double time) {
    // Sets only state and time; the fade fields keep their defaults until the cross-fade test
    // fills them in.
    Animator::Playback p;
    p.state = Animator::stateIndex(state);
    p.time = time;
    return p;
  }

  // Clips are reached through plain pointers in the set, which is built from this model, so keep
  // model alive as long as clips is in use.
  std::shared_ptr<const Model> model;
  ClipSet clips;
  const Vec3 leftFoot{-0.12f, 0.05f, 0.04f};
  const Vec3 leftHand{-0.31f, 0.885f, 0};
  const Vec3 rightHand{0.31f, 0.885f, 0};
};

TEST_F(AnimationSamplerTest, EveryStateHasItsClipAndTheRestPoseSkinsToTheBindPose) {
  for (const AnimationClip* c : clips.clips) EXPECT_NE(c, nullptr);
  std::array<JointPose, kMaxJoints> pose;
  std::array<Mat4, kMaxJoints> skin;
  const std::size_t n = model->skeleton.joints.size();
  // A null clip asks for the rest pose. Its joint transforms should cancel the inverse bind
  // matrices, leaving identity for each joint.
  sampleClip(model->skeleton, nullptr, 0, std::span<JointPose>(pose.data(), n));
  skinningMatrices(model->skeleton, std::span<const JointPose>(pose.data(), n), std::span<Mat4>(skin.data(), n));
  for (std::size_t j = 0; j < n; ++j)
    for (int i = 0; i < 16; ++i)
      EXPECT_NEAR(skin[j].m[static_cast<std::size_t>(i)], Mat4::identity().m[static_cast<std::size_t>(i)], 1e-5f);
}

TEST_F(AnimationSamplerTest, AWalkSwingsTheLegsAndLoops) {
  const Vec3 strike = pointAt(playing("Walk", 0), "LowerLeg.L", leftFoot);
  const Vec3 half = pointAt(playing("Walk", 0.5), "LowerLeg.L", leftFoot);
  EXPECT_GT(strike.z - half.z, 0.5f);  // the foot goes from well ahead to well behind
  const Vec3 lifted = pointAt(playing("Walk", 0.75), "LowerLeg.L", leftFoot);
  EXPECT_GT(lifted.y, strike.y + 0.05f);
  const float cycle = clips.clips[static_cast<std::size_t>(Animator::stateIndex("Walk"))]->duration;
  // Three whole cycles plus 0.5 s is the same phase as half, so the foot matches only if time
  // wraps at the clip's duration. With a 1 s cycle, 3.5 would wrap to 0.5.
  const Vec3 again = pointAt(playing("Walk", 3 * static_cast<double>(cycle) + 0.5), "LowerLeg.L", leftFoot);
  EXPECT_NEAR(again.z, half.z, 1e-4f);
}

TEST_F(AnimationSamplerTest, PrayingPutsTheHandsTogetherAndACrossFadeLiesBetween) {
  const Vec3 l = pointAt(playing("Pray", 0), "LowerArm.L", leftHand);
  const Vec3 r = pointAt(playing("Pray", 0), "LowerArm.R", rightHand);
  // The two bind points are 0.62 apart in x (-0.31 to 0.31), so this passes only if the arms
  // really move inwards.
  EXPECT_LT(std::abs(l.x - r.x), 0.12f);
  EXPECT_GT(l.z, 0.2f);  // held out in front
  const Vec3 walking = pointAt(playing("Walk", 0.25), "LowerArm.L", leftHand);

  Animator::Playback fade = playing("Pray", 0);
  fade.previous = Animator::stateIndex("Walk");
  fade.previousTime = 0.25;
  // The weight is the share of the current state, Pray, so 0.5 mixes it evenly with Walk and 1
  // leaves Pray alone even though previous is still set.
  fade.weight = 0.5f;
  const Vec3 mid = pointAt(fade, "LowerArm.L", leftHand);
  EXPECT_GT(mid.x, std::min(l.x, walking.x));
  EXPECT_LT(mid.x, std::max(l.x, walking.x));
  fade.weight = 1;
  EXPECT_NEAR(pointAt(fade, "LowerArm.L", leftHand).x, l.x, 1e-5f);
}

TEST_F(AnimationSamplerTest, AnAnimatorFindsItsModelAndSkinsItsState) {
  // The data path and model cache are shared beyond this test, so both are set up here and reset
  // at the end.
  paths::setDataPath(std::string(SKYFIST_SOURCE_DIR) + "/assets");
  ModelCache::clear();
  Engine eng;
  Animator& anim = eng.activeScene().createNode("Member").addComponent<Animator>();
  EXPECT_EQ(animatorModel(anim), nullptr);  // no model named: nothing read, nothing reported
  anim.model = "models/person.glb";
  const auto found = animatorModel(anim);
  ASSERT_NE(found, nullptr);
  // Compares pointers: a second lookup must hand back the same loaded model, not an equal copy.
  EXPECT_EQ(found, animatorModel(anim));
  const ClipSet set = ClipSet::of(*found);

  std::array<Mat4, kMaxJoints> standing, walking;
  eng.runFrames(1);
  ASSERT_EQ(sampleSkin(set, anim, standing), static_cast<int>(found->skeleton.joints.size()));
  anim.setTrigger("Walk");
  // 15 frames at 60 a second are 0.25 s, longer than the default 0.2 s cross-fade, so the pose
  // sampled next is Walk without any Idle left in it.
  eng.runFrames(15);
  sampleSkin(set, anim, walking);
  const auto leg = static_cast<std::size_t>(found->skeleton.find("UpperLeg.L"));
  EXPECT_FALSE(standing[leg] == walking[leg]);

  // Three matrices cannot hold this skeleton, and an empty clip set has nothing to sample; both
  // report 0 joints written.
  std::array<Mat4, 3> tooShort;
  EXPECT_EQ(sampleSkin(set, anim, tooShort), 0);
  EXPECT_EQ(sampleSkin(ClipSet{}, anim, walking), 0);

  // The capture has to exist before the lookup that logs the refusal.
  CapturedLog log;
  anim.model = "models/gate.glb";  // a model without a skin cannot be a person
  EXPECT_EQ(animatorModel(anim), nullptr);
  EXPECT_TRUE(log.contains("Model 'models/gate.glb' refused: it has no skinned mesh"));
  ModelCache::clear();
  paths::setDataPath({});
}

}  // namespace
