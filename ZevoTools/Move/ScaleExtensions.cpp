/*
 * Forwards to NormalMove::Move argument for argument, so targetScale becomes a position target, in
 * world space unless isLocal is set, and the task comes back already registered.
 */
#include "ZevoTools/Move/ScaleExtensions.h"

#include "ZevoTools/Move/NormalMove.h"

namespace ZevoTools::Move {

std::shared_ptr<MoveTask> ScaleExtensions::ScaleLerp(engine::SceneNode& from, engine::Vec3 targetScale, float speed,
                                                     CurveRef animationCurve, bool IsPlus, bool isLocal,
                                                     MoveType moveType, Callback endAction) {
  return NormalMove::Move(from, targetScale, speed, std::move(animationCurve), IsPlus, isLocal, moveType,
                          std::move(endAction));
}

}  // namespace ZevoTools::Move
