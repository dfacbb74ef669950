/*
 * Turns a target transform and a set of flags into a TransformWorker, with a task for each part
 * whose flag is set. Nothing moves until the caller calls Start on the returned worker. The path
 * function hands its work to TransformationArrayData::Proceed.
 */
#include "ZevoTools/Move/TranslateExtensions.h"

#include "ZevoTools/Move/TransformationArrayData.h"
#include "engine/core/Recycled.h"

namespace ZevoTools::Move {

TransformWorker TranslateExtensions::TransformationLerp(engine::SceneNode& from, const RTS& rts,
                                                        const TransposeFlags& transposeFlags, MoveType moveType,
                                                        CurveRef animationCurve, Callback endAction) {
  // With position | isLocal the value is 1 | 8 = 9, so isPlus (16) is false, isLocal is true and
  // only the move task is built.
  const bool isPlus = hasFlag(transposeFlags, TransposeFlags::isPlus);
  const bool isLocal = hasFlag(transposeFlags, TransposeFlags::isLocal);
  std::shared_ptr<MoveTask> move;
  std::shared_ptr<RotateTask> rotate;
  std::shared_ptr<ScaleTask> scale;
  if (hasFlag(transposeFlags, TransposeFlags::position))
    move = engine::recycled::makeShared<MoveTask>(from, rts.position, rts.moveSpeed, isPlus, isLocal, animationCurve,
                                                  moveType);
  if (hasFlag(transposeFlags, TransposeFlags::rotation))
    rotate = engine::recycled::makeShared<RotateTask>(from, rts.rotation, animationCurve, moveType, rts.rotateSpeed,
                                                      isLocal);
  // Scale takes no isLocal because ScaleTask works on the local scale alone; rotation takes no
  // isPlus, so its target is absolute.
  if (hasFlag(transposeFlags, TransposeFlags::scale))
    scale = engine::recycled::makeShared<ScaleTask>(from, rts.scale, rts.scaleSpeed, isPlus, animationCurve, moveType);
  return TransformWorker(std::move(move), std::move(rotate), std::move(scale), std::move(endAction));
}

void TranslateExtensions::TransformationAray(engine::SceneNode& from, TransformationArrayData& transposeDataArray,
                                             TransposeFlags transposeFlags, Callback endAction) {
  transposeDataArray.Proceed(from, transposeFlags, std::move(endAction));
}

}  // namespace ZevoTools::Move
