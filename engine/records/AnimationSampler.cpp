#include "engine/records/AnimationSampler.h"

#include <algorithm>
#include <cmath>

namespace engine {

ClipSet ClipSet::of(const Model& model) {
  ClipSet set;
  set.model = &model;
  for (int i = 0; i < Animator::kStateCount; ++i)
    set.clips[static_cast<std::size_t>(i)] = model.findClip(Animator::kStates[static_cast<std::size_t>(i)]);
  return set;
}

namespace {

Vec4 lerp4(Vec4 a, Vec4 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}; }

Vec4 sampleTrack(const JointTrack& track, float t) {
  const std::vector<float>& times = track.times;
  if (t <= times.front()) return track.values.front();
  if (t >= times.back()) return track.values.back();
  const auto hi = static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
  const std::size_t lo = hi - 1;
  const float u = (t - times[lo]) / (times[hi] - times[lo]);
  if (track.property != JointTrack::Property::Rotation) return lerp4(track.values[lo], track.values[hi], u);
  const Vec4& a = track.values[lo];
  const Vec4& b = track.values[hi];
  const Quat q = Quat::lerpUnclamped({a.x, a.y, a.z, a.w}, {b.x, b.y, b.z, b.w}, u);
  return {q.x, q.y, q.z, q.w};
}

void blend(JointPose& a, const JointPose& b, float t) {
  a.translation = a.translation + (b.translation - a.translation) * t;
  a.scale = a.scale + (b.scale - a.scale) * t;
  a.rotation = Quat::lerpUnclamped(a.rotation, b.rotation, t);
}

}  // namespace

void sampleClip(const Skeleton& skeleton, const AnimationClip* clip, double time, std::span<JointPose> out) {
  const std::size_t n = std::min(out.size(), skeleton.joints.size());
  for (std::size_t j = 0; j < n; ++j) out[j] = skeleton.joints[j].rest;
  if (!clip) return;
  double t = 0;
  if (clip->duration > 0 && std::isfinite(time)) {
    t = std::fmod(time, static_cast<double>(clip->duration));  // exact: the same everywhere
    if (t < 0) t += clip->duration;
  }
  const auto tf = static_cast<float>(t);
  for (const JointTrack& track : clip->tracks) {
    if (track.joint < 0 || static_cast<std::size_t>(track.joint) >= n) continue;
    const Vec4 v = sampleTrack(track, tf);
    JointPose& p = out[static_cast<std::size_t>(track.joint)];
    switch (track.property) {
      case JointTrack::Property::Translation: p.translation = {v.x, v.y, v.z}; break;
      case JointTrack::Property::Rotation: p.rotation = {v.x, v.y, v.z, v.w}; break;
      case JointTrack::Property::Scale: p.scale = {v.x, v.y, v.z}; break;
    }
  }
}

void samplePose(const ClipSet& clips, const Animator::Playback& playback, std::span<JointPose> out, double timeOffset) {
  if (!clips.model) return;
  const Skeleton& sk = clips.model->skeleton;
  auto clipOf = [&](int state) {
    return state >= 0 && state < Animator::kStateCount ? clips.clips[static_cast<std::size_t>(state)] : nullptr;
  };
  sampleClip(sk, clipOf(playback.state), playback.time + timeOffset, out);
  if (playback.previous < 0 || playback.weight >= 1) return;
  std::array<JointPose, kMaxJoints> from;
  const std::size_t n = std::min({out.size(), sk.joints.size(), from.size()});
  sampleClip(sk, clipOf(playback.previous), playback.previousTime + timeOffset, std::span<JointPose>(from.data(), n));
  const float w = std::clamp(playback.weight, 0.0f, 1.0f);
  for (std::size_t j = 0; j < n; ++j) {
    JointPose p = from[j];
    blend(p, out[j], w);
    out[j] = p;
  }
}

void skinningMatrices(const Skeleton& skeleton, std::span<const JointPose> local, std::span<Mat4> out) {
  std::array<Mat4, kMaxJoints> world;
  const std::size_t n = std::min({local.size(), out.size(), skeleton.joints.size(), world.size()});
  for (std::size_t j = 0; j < n; ++j) {
    const int parent = skeleton.joints[j].parent;
    const Mat4& above = parent >= 0 && static_cast<std::size_t>(parent) < j ? world[static_cast<std::size_t>(parent)] : skeleton.rootTransform;
    world[j] = above * poseMatrix(local[j]);
    out[j] = world[j] * skeleton.joints[j].inverseBind;
  }
}

int sampleSkin(const ClipSet& clips, const Animator& animator, std::span<Mat4> out, double timeOffset) {
  if (!clips.model) return 0;
  const Skeleton& sk = clips.model->skeleton;
  const std::size_t n = sk.joints.size();
  if (n == 0 || n > kMaxJoints || out.size() < n) return 0;
  std::array<JointPose, kMaxJoints> pose;
  samplePose(clips, animator.playback(), std::span<JointPose>(pose.data(), n), timeOffset);
  skinningMatrices(sk, std::span<const JointPose>(pose.data(), n), out.first(n));
  return static_cast<int>(n);
}

}  // namespace engine
