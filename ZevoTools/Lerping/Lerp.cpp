/*
 * Builds per-frame animations of animator parameters, material properties and node positions, all
 * through one template that wraps a step and a distance test into an UpdateTask. Each public
 * function supplies those two closures, and the template adds the handling of a destroyed target
 * and registers the task with ZevoUpdate. The steps read the current value back from the object
 * each frame, so a change made elsewhere becomes the new starting point. The Bezier functions at
 * the end serve the node animation and can be called on their own.
 */
#include "ZevoTools/Lerping/Lerp.h"

#include <cmath>

#include "ZevoTools/Extentions.h"
#include "ZevoTools/ShaderPool.h"
#include "ZevoTools/Tuples.h"
#include "ZevoTools/Update/ZevoUpdate.h"
#include "engine/core/Object.h"
#include "engine/loop/Time.h"
#include "engine/records/Animator.h"
#include "engine/resources/Material.h"
#include "engine/scene/SceneComponent.h"

namespace ZevoTools::Lerping::Lerp {

namespace {

/// Registers an animation of `object`: `step(object)` each frame, while `far(object)` holds.
/// Once the object is destroyed the task leaves the scheduler at its next tick without `then`.
template <class T, class Step, class Far>
TaskRef animate(T& object, Step step, Far far, Callback then, int instanceId) {
  // The task owns its closures and they own this block, so the link back is weak; a shared_ptr
  // here would form a cycle that keeps the task alive.
  struct Shared {
    engine::Ref<T> object;
    std::weak_ptr<Update::UpdateTask> task;
  };
  // The task link starts empty because the closures must exist before the task can be constructed.
  auto shared = std::make_shared<Shared>(Shared{engine::Ref<T>(object), {}});
  auto task = std::make_shared<Update::UpdateTask>(
      Callback([shared, step] {
        T* o = shared->object.tryGet();
        if (o == nullptr) {
          if (auto t = shared->task.lock()) t->Dispose();
          return;
        }
        step(*o);
      }),
      Predicate([shared, far] {
        const T* o = shared->object.tryGet();
        return o == nullptr || far(*o);  // true while gone: the task has left, `then` must not run
      }),
      std::move(then), instanceId);
  // Must be set before Register, since the step needs this link to dispose of the task when the
  // object is gone.
  shared->task = task;
  Update::ZevoUpdate::Register(task);
  return task;
}

// At speed 4 and a 0.02 s frame the share is 0.08, so a gap of 1 shrinks to 0.92, then 0.8464:
// fast at first, slower near the target.
float frameShare(float speed) { return speed * engine::Time::deltaTime(); }

}  // namespace

// The animator's own id becomes the instance id, while the other animations take theirs from the
// caller or use 0.
TaskRef LerpAnim(engine::Animator& animator, int hashset, float value, float speed, Callback then, float stopValue) {
  return animate(
      animator, [=](engine::Animator& a) { Extentions::SetFloatLerp(a, hashset, value, speed); },
      [=](const engine::Animator& a) { return Extentions::Difrance(a, hashset, value) > stopValue; }, std::move(then),
      animator.id());
}

// Resolves the name once, so the per-frame closures work with the integer id.
TaskRef ColorAnim(engine::Material& material, std::string_view id, engine::Rgba target, float speed, Callback then,
                  int senderId) {
  return ColorAnim(material, engine::Shader::propertyToID(id), target, speed, std::move(then), senderId);
}

TaskRef ColorAnim(engine::Material& material, int id, engine::Rgba target, float speed, Callback then, int senderId) {
  return animate(
      material, [=](engine::Material& m) { m.setColor(id, engine::lerp(m.getColor(id), target, frameShare(speed))); },
      [=](const engine::Material& m) { return Extentions::Difrance(m.getColor(id), target) > 0.01f; }, std::move(then),
      senderId);
}

// With a constant share of 0.08, a gap of 1 falls below 0.01 after 56 steps; the remainder is not
// snapped to the target.
TaskRef FloatAnim(engine::Material& material, int id, float target, float speed, Callback then, int senderId) {
  return animate(
      material,
      [=](engine::Material& m) { m.setFloat(id, engine::math::lerp(m.getFloat(id), target, frameShare(speed))); },
      [=](const engine::Material& m) { return std::fabs(m.getFloat(id) - target) > 0.01f; }, std::move(then), senderId);
}

TaskRef FloatAnim(engine::Material& material, std::string_view id, float target, float speed, Callback then,
                  int senderId) {
  return FloatAnim(material, engine::Shader::propertyToID(id), target, speed, std::move(then), senderId);
}

// The shader changes during this call, before the first step, and is not switched back when the
// fade ends. A fade to 0 may finish with an alpha of up to 0.02.
TaskRef AlphaFade(engine::Material& material, float value, float speed, Callback then, int propertyId) {
  // A fade shader that was not found leaves the material's shader as it is.
  if (engine::Shader* fade = ShaderPool::FadeShader()) material.setShader(fade);
  return animate(
      material,
      [=](engine::Material& m) {
        // Only the alpha is replaced, so red, green and blue keep whatever values the material has
        // in this frame.
        engine::Rgba c = m.color();
        c.a = engine::math::lerp(c.a, value, frameShare(speed));
        m.setColor(c);
      },
      [=](const engine::Material& m) { return std::fabs(m.color().a - value) > 0.02f; }, std::move(then), 0);
}

TaskRef CubicLerpAnim(engine::SceneNode& node, engine::Vec3 b, engine::Vec3 c, engine::Vec3 d, float speed,
                      Move::CurveRef curve, Callback then, int senderId) {
  // Progress lives on the heap because the step closure captures by value and its call operator is
  // const; copies of the closure share this one amount.
  auto amount = std::make_shared<Tuple1<float>>(0.0f);
  return animate(
      node,
      [=](engine::SceneNode& n) {
        // The amount grows linearly and is capped at 1: speed 2 with 0.02 s frames adds 0.04 each
        // time, about 25 frames in all.
        amount->value = std::fmin(amount->value + speed * engine::Time::deltaTime(), 1.0f);
        const float t = curve ? curve->evaluate(amount->value) : amount->value;
        // The node's present position serves as the first control point, so the node runs ahead of
        // a curve with a fixed start; at t = 1 the result is d whatever that position is.
        n.setPosition(CubicLerp(n.position(), b, c, d, t));
      },
      [=](const engine::SceneNode& n) { return engine::distance(n.position(), d) > 0.01f; }, std::move(then), senderId);
}

engine::Vec3 QuadraticLerp(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c, float t) {
  return engine::lerp(engine::lerp(a, b, t), engine::lerp(b, c, t), t);
}

// De Casteljau's construction: on one axis, 0, 0, 10, 10 at t = 0.5 gives 2.5 and 7.5, then 5. The
// curve starts at a and ends at d, while b and c only pull on it.
engine::Vec3 CubicLerp(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c, engine::Vec3 d, float t) {
  return engine::lerp(QuadraticLerp(a, b, c, t), QuadraticLerp(b, c, d, t), t);
}

}  // namespace ZevoTools::Lerping::Lerp
