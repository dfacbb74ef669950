#pragma once
// What an animation controller's state looks like on a member built from plain shapes: the
// renderer bends the member's meshes by this extra transform, turning about its feet. Idle
// breathes, "Walk" bobs and rocks, "Pray" bows again and again; other states stand still.

#include <cstdint>

#include "engine/math/Mat4.h"
#include "engine/records/Animator.h"

namespace render {

/// The pose of `animator` at game time `time` in the frame it is applied in, turning about
/// (0, footY, 0) of that frame; `height` is the member's height there (it scales the bob).
/// `phase` (0..1) keeps a crowd from moving in lockstep. Identity when the animator is disabled.
engine::Mat4 animationPose(const engine::Animator& animator, double time, float phase, float footY, float height);

}  // namespace render
