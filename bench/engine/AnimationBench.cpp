// Sampling the crowds' animation: 200 walking people, each posed and skinned once a frame.
// The baseline does the same work the plainest way: clips found by name, keys searched from the
// start, each joint's world transform rebuilt from its whole parent chain, fresh buffers each time.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/device/Paths.h"
#include "engine/loop/Engine.h"
#include "engine/records/AnimationSampler.h"

using namespace engine;

namespace {

constexpr int kCrowd = 200;

// Both benchmarks call this before their timed loop, so reading the file is not in the figures. A
// failed read throws with the reader's own error text.
std::shared_ptr<const Model> person() {
  log::setStderrEnabled(false);
  ModelResult r = readModelFile((paths::dataPath() / "models" / "person.glb").string(), personNeeds());
  if (!r) throw std::runtime_error(r.error);
  return r.model;
}

// A walking crowd (argument 0), or one half-way through blending from idle into walking (1).
struct Crowd {
  // The scene in this engine holds the animators, and `members` keeps bare pointers to them, so
  // they are good only while the Crowd lives.
  Engine eng;
  std::vector<Animator*> members;
  explicit Crowd(bool blending) {
    for (int i = 0; i < kCrowd; ++i)
      members.push_back(&eng.activeScene().createNode("Member").addComponent<Animator>());
    eng.runFrames(1);
    for (Animator* a : members) a->setTrigger("Walk");
    // These are the last frames the crowd runs. The timed loops never advance the engine, so every
    // pass samples the same playback state.
    eng.runFrames(blending ? 6 : 30);
  }
};

void BM_CrowdAnimation(benchmark::State& state) {
  const auto model = person();
  const ClipSet clips = ClipSet::of(*model);
  Crowd crowd(state.range(0) != 0);
  std::array<Mat4, kMaxJoints> skin;
  for (auto _ : state)
    for (int i = 0; i < kCrowd; ++i) {
      // The last argument shifts each member's clip time by 0.013 s times its index, up to 2.587 s
      // for member 199, so the crowd is not sampled at one shared moment. The baseline adds the
      // same shift.
      sampleSkin(clips, *crowd.members[static_cast<std::size_t>(i)], skin, 0.013 * i);
      benchmark::DoNotOptimize(skin.data());
    }
  state.SetItemsProcessed(state.iterations() * kCrowd);
}

// `pose` comes in as the joint's rest pose, and each matching track overwrites one property, so a
// property without a track keeps its rest value.
JointPose plainSample(const AnimationClip& clip, int joint, JointPose pose, float t) {
  for (const JointTrack& track : clip.tracks) {
    if (track.joint != joint) continue;
    // Ends on the last key at or before t. With keys at 0, 0.5 and 1.0 and t = 0.7, k is 1 and u
    // below is 0.4.
    std::size_t k = 0;
    while (k + 1 < track.times.size() && track.times[k + 1] <= t) ++k;
    Vec4 v = track.values[k];
    // Outside the keys nothing is blended: before the first key its value holds, and from the last
    // key on that one does.
    if (k + 1 < track.times.size() && t > track.times[k]) {
      const float u = (t - track.times[k]) / (track.times[k + 1] - track.times[k]);
      const Vec4 b = track.values[k + 1];
      if (track.property == JointTrack::Property::Rotation) {
        const Quat q = Quat::lerp({v.x, v.y, v.z, v.w}, {b.x, b.y, b.z, b.w}, u);
        v = {q.x, q.y, q.z, q.w};
      } else {
        v = {v.x + (b.x - v.x) * u, v.y + (b.y - v.y) * u, v.z + (b.z - v.z) * u, 0};
      }
    }
    if (track.property == JointTrack::Property::Translation) pose.translation = {v.x, v.y, v.z};
    else if (track.property == JointTrack::Property::Rotation) pose.rotation = {v.x, v.y, v.z, v.w};
    else pose.scale = {v.x, v.y, v.z};
  }
  return pose;
}

void BM_CrowdAnimation_Baseline(benchmark::State& state) {
  const auto model = person();
  Crowd crowd(state.range(0) != 0);
  const Skeleton& sk = model->skeleton;
  for (auto _ : state)
    for (int i = 0; i < kCrowd; ++i) {
      const Animator& a = *crowd.members[static_cast<std::size_t>(i)];
      const Animator::Playback& p = a.playback();
      const AnimationClip* now = model->findClip(Animator::kStates[static_cast<std::size_t>(p.state)]);
      const AnimationClip* before = p.previous >= 0
                                        ? model->findClip(Animator::kStates[static_cast<std::size_t>(p.previous)])
                                        : nullptr;
      std::vector<JointPose> local;
      for (std::size_t j = 0; j < sk.joints.size(); ++j) {
        const double t = p.time + 0.013 * i;
        // The remainder loops the clip: time 1.8 in a clip of 1.0 s samples at 0.8.
        JointPose pose = plainSample(*now, static_cast<int>(j), sk.joints[j].rest,
                                     static_cast<float>(std::fmod(t, now->duration)));
        if (before) {
          const double tb = p.previousTime + 0.013 * i;
          const JointPose from = plainSample(*before, static_cast<int>(j), sk.joints[j].rest,
                                             static_cast<float>(std::fmod(tb, before->duration)));
          // Weight 0 is wholly the previous state and 1 wholly the current one; a scale going from
          // 1 to 2 at weight 0.25 gives 1.25.
          pose.translation = from.translation + (pose.translation - from.translation) * p.weight;
          pose.scale = from.scale + (pose.scale - from.scale) * p.weight;
          pose.rotation = Quat::lerp(from.rotation, pose.rotation, p.weight);
        }
        local.push_back(pose);
      }
      std::vector<Mat4> skin;
      // A second pass, because a joint's chain reads its ancestors' local poses, which must all be
      // in `local` by now.
      for (std::size_t j = 0; j < sk.joints.size(); ++j) {
        Mat4 world = poseMatrix(local[j]);
        // Each parent multiplies from the left until a negative index marks the root: for the
        // chain 2, 1, 0 the result is M0 * M1 * M2.
        for (int up = sk.joints[j].parent; up >= 0; up = sk.joints[static_cast<std::size_t>(up)].parent)
          world = poseMatrix(local[static_cast<std::size_t>(up)]) * world;
        skin.push_back(sk.rootTransform * world * sk.joints[j].inverseBind);
      }
      benchmark::DoNotOptimize(skin.data());
    }
  state.SetItemsProcessed(state.iterations() * kCrowd);
}

}  // namespace

BENCHMARK(BM_CrowdAnimation_Baseline)->Arg(0)->Arg(1);
BENCHMARK(BM_CrowdAnimation)->Arg(0)->Arg(1);
