#pragma once
// Short per-frame animations of one value towards a target, and Bezier interpolation.
//
//   Lerp::ColorAnim(material, "_Color", Rgba::red(), 4);
//   Lerp::LerpAnim(animator, Animator::stringToHash("Blend"), 1, 5, [] { ... });
//
// Each animation registers an UpdateTask for the per-frame step and returns it. Every frame it
// moves the value a share of the remaining way, then tests whether it is still far from the
// target; once it is not, the task runs `then` and leaves the scheduler (the value stays where
// the last step left it). Dispose() on the returned task stops it without `then`.
//
// The animated object is held by an engine::Ref: when it is destroyed the animation stops at its
// next frame, touches nothing and leaves the scheduler without running `then`.

#include <memory>
#include <string_view>

#include "ZevoTools/Callables.h"
#include "ZevoTools/Move/MoveType.h"
#include "ZevoTools/Update/UpdateTask.h"
#include "engine/math/Color.h"
#include "engine/math/Vec.h"

namespace engine {
class Animator;
class Material;
class SceneNode;
}  // namespace engine

namespace ZevoTools::Lerping::Lerp {

using TaskRef = std::shared_ptr<Update::UpdateTask>;

/// Animates float parameter `hashset` of the controller towards `value` while it is more than
/// `stopValue` away. Instance id: the controller's ObjectId.
TaskRef LerpAnim(engine::Animator& animator, int hashset, float value, float speed, Callback then = {},
                 float stopValue = 0.1f);
/// Animates the colour property `id` towards `target` while the difference (alpha weighted a
/// quarter) exceeds 0.01.
TaskRef ColorAnim(engine::Material& material, std::string_view id, engine::Rgba target, float speed, Callback then = {},
                  int senderId = 0);
/// ColorAnim by property id.
TaskRef ColorAnim(engine::Material& material, int id, engine::Rgba target, float speed, Callback then = {},
                  int senderId = 0);
/// Animates the float property `id` towards `target` while it is more than 0.01 away.
TaskRef FloatAnim(engine::Material& material, int id, float target, float speed, Callback then = {}, int senderId = 0);
/// FloatAnim by property name.
TaskRef FloatAnim(engine::Material& material, std::string_view id, float target, float speed, Callback then = {},
                  int senderId = 0);
/// Switches the material to the fade shader, then animates the alpha of its main colour towards
/// `value` while it is more than 0.02 away. `propertyId` is not read. Instance id 0.
TaskRef AlphaFade(engine::Material& material, float value, float speed, Callback then = {}, int propertyId = 0);
/// Carries the node's world position along a cubic path re-anchored at the node every frame,
/// ending on `d` when the amount reaches 1 (after 1 / speed seconds); runs while the node is more
/// than 0.01 from `d`. Without a curve the amount is used as it is.
TaskRef CubicLerpAnim(engine::SceneNode& node, engine::Vec3 b, engine::Vec3 c, engine::Vec3 d, float speed,
                      Move::CurveRef curve = {}, Callback then = {}, int senderId = 0);

/// lerp(lerp(a, b, t), lerp(b, c, t), t), t clamped to 0..1.
engine::Vec3 QuadraticLerp(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c, float t);
/// lerp(QuadraticLerp(a, b, c, t), QuadraticLerp(b, c, d, t), t), t clamped to 0..1.
engine::Vec3 CubicLerp(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c, engine::Vec3 d, float t);

}  // namespace ZevoTools::Lerping::Lerp
