/*
 * Turns playback state into joint poses and then into skinning matrices. sampleSkin runs the whole
 * path: samplePose samples the current clip, and during a cross-fade the previous one too, blends
 * them joint by joint and normalises the rotations, then skinningMatrices walks the hierarchy.
 * Rotations stay unnormalised between those stages, so matrices must be built only from a finished
 * pose. Working buffers are fixed arrays of kMaxJoints entries on the stack, which is why the
 * joint counts are limited before use.
 */
#include "engine/records/AnimationSampler.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::shared_ptr<const Model> animatorModel(const Animator& animator) {
  if (animator.model.empty()) return nullptr;
  static const ModelNeeds needs = personNeeds();
  return ModelCache::get(animator.model, needs);
}

// The set keeps a bare pointer to the model, so the caller must keep the model alive as long as
// the set is used.
ClipSet ClipSet::of(const Model& model) {
  ClipSet set;
  set.model = &model;
  for (int i = 0; i < Animator::kStateCount; ++i)
    set.clips[static_cast<std::size_t>(i)] = model.findClip(Animator::kStates[static_cast<std::size_t>(i)]);
  return set;
}

namespace {

Vec4 lerp4(Vec4 a, Vec4 b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}

// Rotations are blended component-wise the shorter way and left unnormalised until the pose is
// complete (one square root per joint, not one per blend): the direction is what matters.
Quat nlerp(Quat a, Quat b, float t) {
  // q and -q are the same rotation; a negative dot product means the blend would go the long way
  // round, so one end is flipped.
  if (dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
  const float s = 1.0f - t;
  return {a.x * s + b.x * t, a.y * s + b.y * t, a.z * s + b.z * t, a.w * s + b.w * t};
}

Quat unit(Quat q) {
  const float n2 = dot(q, q);
  // Blending can cancel out to nearly zero length, which has no direction to keep; the negated
  // test sends NaN to the identity as well.
  if (!(n2 > 1e-30f)) return Quat::identity();
  const float k = 1.0f / std::sqrt(n2);
  return {q.x * k, q.y * k, q.z * k, q.w * k};
}

// Needs at least one key, and a value for each key time. Times outside the keys hold the first or
// last value. In between, hi is the first key after t, so lo exists and the divisor is positive:
// with keys at 0, 0.5 and 1 and t = 0.75, hi is 2, lo is 1 and u is 0.5.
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
  const Quat q = nlerp({a.x, a.y, a.z, a.w}, {b.x, b.y, b.z, b.w}, u);
  return {q.x, q.y, q.z, q.w};
}

void blend(JointPose& a, const JointPose& b, float t) {
  a.translation = a.translation + (b.translation - a.translation) * t;
  a.scale = a.scale + (b.scale - a.scale) * t;
  a.rotation = nlerp(a.rotation, b.rotation, t);
}

// sampleClip without the final normalisation.
void sampleRaw(const Skeleton& skeleton, const AnimationClip* clip, double time, std::span<JointPose> out) {
  const std::size_t n = std::min(out.size(), skeleton.joints.size());
  // The rest pose goes in first because a track overwrites just its own property: a joint with
  // only a rotation track keeps its rest translation and scale.
  for (std::size_t j = 0; j < n; ++j) out[j] = skeleton.joints[j].rest;
  if (!clip) return;
  double t = 0;
  if (clip->duration > 0 && std::isfinite(time)) {
    t = std::fmod(time, static_cast<double>(clip->duration));  // exact: the same everywhere
    // fmod keeps the sign of the time, which a negative offset or speed can make negative: with a
    // duration of 2, -0.5 stays -0.5 and becomes 1.5 here.
    if (t < 0) t += clip->duration;
  }
  const auto tf = static_cast<float>(t);
  for (const JointTrack& track : clip->tracks) {
    // A track for a joint outside the skeleton or the buffer is skipped rather than written out of
    // bounds.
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

// A skeleton's transforms never project: they are kept as the top three rows of a column-major
// matrix (12 floats), whose products skip the bottom row. The buffers stay uninitialised: every
// entry used is written first.
struct Affine {
  float m[12];  // column-major 3 x 4
};

Affine affineOf(const Mat4& a) {
  Affine r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 3; ++row) r.m[c * 3 + row] = a.m[static_cast<std::size_t>(c * 4 + row)];
  return r;
}

// The bottom row is taken as 0 0 0 1, so the translation of a is added only in the last column.
Affine product(const Affine& a, const Affine& b) {
  Affine r;
  for (int c = 0; c < 4; ++c) {
    const float b0 = b.m[c * 3], b1 = b.m[c * 3 + 1], b2 = b.m[c * 3 + 2];
    for (int row = 0; row < 3; ++row)
      r.m[c * 3 + row] = a.m[row] * b0 + a.m[3 + row] * b1 + a.m[6 + row] * b2 + (c == 3 ? a.m[9 + row] : 0.0f);
  }
  return r;
}

void store(const Affine& a, Mat4& out) {
  for (int c = 0; c < 4; ++c) {
    for (int row = 0; row < 3; ++row) out.m[static_cast<std::size_t>(c * 4 + row)] = a.m[c * 3 + row];
    out.m[static_cast<std::size_t>(c * 4 + 3)] = c == 3 ? 1.0f : 0.0f;
  }
}

// Translation times rotation times scale: each rotation column is multiplied by its axis's scale.
// The formula holds only for a unit quaternion.
Affine trsOf(const JointPose& p) {
  const Quat q = p.rotation;
  const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  Affine r;
  r.m[0] = (1 - 2 * (yy + zz)) * p.scale.x;
  r.m[1] = 2 * (xy + wz) * p.scale.x;
  r.m[2] = 2 * (xz - wy) * p.scale.x;
  r.m[3] = 2 * (xy - wz) * p.scale.y;
  r.m[4] = (1 - 2 * (xx + zz)) * p.scale.y;
  r.m[5] = 2 * (yz + wx) * p.scale.y;
  r.m[6] = 2 * (xz + wy) * p.scale.z;
  r.m[7] = 2 * (yz - wx) * p.scale.z;
  r.m[8] = (1 - 2 * (xx + yy)) * p.scale.z;
  r.m[9] = p.translation.x;
  r.m[10] = p.translation.y;
  r.m[11] = p.translation.z;
  return r;
}

void normalise(std::span<JointPose> pose) {
  for (JointPose& p : pose) p.rotation = unit(p.rotation);
}

}  // namespace

void sampleClip(const Skeleton& skeleton, const AnimationClip* clip, double time, std::span<JointPose> out) {
  sampleRaw(skeleton, clip, time, out);
  // Only the entries sampleRaw wrote are normalised; a longer buffer's tail is left alone.
  normalise(out.first(std::min(out.size(), skeleton.joints.size())));
}

void samplePose(const ClipSet& clips, const Animator::Playback& playback, std::span<JointPose> out, double timeOffset) {
  if (!clips.model) return;
  const Skeleton& sk = clips.model->skeleton;
  auto clipOf = [&](int state) {
    // A state out of range gives a null clip, and so the rest pose.
    return state >= 0 && state < Animator::kStateCount ? clips.clips[static_cast<std::size_t>(state)] : nullptr;
  };
  const std::size_t n = std::min({out.size(), sk.joints.size(), static_cast<std::size_t>(kMaxJoints)});
  sampleRaw(sk, clipOf(playback.state), playback.time + timeOffset, out.first(n));
  // The weight is the current state's share, and a negative previous state means no fade is
  // running. At weight 0.25, a joint at x = 0 in the old clip and x = 4 in the new one lands at x
  // = 1.
  if (playback.previous >= 0 && playback.weight < 1) {
    std::array<JointPose, kMaxJoints> from;
    sampleRaw(sk, clipOf(playback.previous), playback.previousTime + timeOffset, std::span<JointPose>(from.data(), n));
    const float w = std::clamp(playback.weight, 0.0f, 1.0f);
    for (std::size_t j = 0; j < n; ++j) {
      blend(from[j], out[j], w);
      out[j] = from[j];
    }
  }
  normalise(out.first(n));
}

void skinningMatrices(const Skeleton& skeleton, std::span<const JointPose> local, std::span<Mat4> out) {
  Affine world[kMaxJoints];
  const std::size_t n = std::min(
      {local.size(), out.size(), skeleton.joints.size(), static_cast<std::size_t>(kMaxJoints)});
  const Affine root = affineOf(skeleton.rootTransform);
  for (std::size_t j = 0; j < n; ++j) {
    const int parent = skeleton.joints[j].parent;
    // Parents must come before their children in the joint list, since only earlier entries of
    // world are filled. A joint whose parent index is negative or not earlier hangs from the root
    // transform.
    const Affine& above = parent >= 0 && static_cast<std::size_t>(parent) < j ? world[static_cast<std::size_t>(parent)]
                                                                              : root;
    world[j] = product(above, trsOf(local[j]));
    // The inverse bind matrix acts first, taking a vertex from model space into the joint's space,
    // and the joint's world transform then carries it to its posed place.
    store(product(world[j], affineOf(skeleton.joints[j].inverseBind)), out[j]);
  }
}

int sampleSkin(const ClipSet& clips, const Animator& animator, std::span<Mat4> out, double timeOffset) {
  if (!clips.model) return 0;
  const Skeleton& sk = clips.model->skeleton;
  const std::size_t n = sk.joints.size();
  // All or nothing: a buffer too short for the whole skeleton gets no matrices, and the kMaxJoints
  // limit keeps the pose array below from overrunning.
  if (n == 0 || n > kMaxJoints || out.size() < n) return 0;
  std::array<JointPose, kMaxJoints> pose;
  samplePose(clips, animator.playback(), std::span<JointPose>(pose.data(), n), timeOffset);
  skinningMatrices(sk, std::span<const JointPose>(pose.data(), n), out.first(n));
  return static_cast<int>(n);
}

}  // namespace engine
