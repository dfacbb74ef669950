#pragma once
// Turning an animation controller's state into a pose of a model's skeleton: per-joint local
// transforms sampled from clips (linear keys, looping), blended over a cross-fade, then the
// skinning matrices a renderer uploads (joint world * inverse bind, in model space).
//
// Nothing here allocates: poses and matrices go into buffers the caller owns, one entry per
// joint of the skeleton (at most kMaxJoints).
//
//   auto model = engine::animatorModel(animator);               // null: draw a plain shape
//   engine::ClipSet clips = engine::ClipSet::of(*model);        // once per model
//   std::array<engine::Mat4, engine::kMaxJoints> skin;           // per drawn member
//   int n = engine::sampleSkin(clips, animator, skin, phase);    // skin[0..n) to the GPU

#include <array>
#include <span>

#include "engine/records/Animator.h"
#include "engine/resources/Model.h"

namespace engine {

/// The model `animator.model` names, read once for the run through ModelCache and required to
/// have what the controller plays (personNeeds()). Null when the field is empty or the file
/// cannot be used; the latter is reported once in the error log.
std::shared_ptr<const Model> animatorModel(const Animator& animator);

/// A model's clips for the controller's states, looked up once (null where the model lacks one).
struct ClipSet {
  const Model* model = nullptr;
  std::array<const AnimationClip*, Animator::kStateCount> clips{};

  /// Looks up the clip of each state in `model`.
  static ClipSet of(const Model& model);
};

/// The pose of `clip` at `time` seconds into `out` (one entry per joint); time wraps around the
/// clip's length. Joints without a track keep their rest pose; a null clip gives the rest pose.
void sampleClip(const Skeleton& skeleton, const AnimationClip* clip, double time, std::span<JointPose> out);

/// The controller's pose: its state's clip, blended with the state it leaves during a cross-fade.
/// `timeOffset` seconds are added to both clips' times (so that a crowd does not move in step).
void samplePose(const ClipSet& clips, const Animator::Playback& playback, std::span<JointPose> out,
                double timeOffset = 0);

/// Skinning matrices: for each joint, its model-space transform (the skeleton's root transform
/// and its parents' locals) times its inverse bind matrix.
void skinningMatrices(const Skeleton& skeleton, std::span<const JointPose> local, std::span<Mat4> out);

/// samplePose then skinningMatrices for `animator`; returns the number of matrices written (the
/// skeleton's joint count), 0 when the model has no skeleton or `out` is too short.
int sampleSkin(const ClipSet& clips, const Animator& animator, std::span<Mat4> out, double timeOffset = 0);

}  // namespace engine
