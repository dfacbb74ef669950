#pragma once
// One call that carries a node to a whole target transform (or any part of it), and one that
// runs a path of nodes.
//
//   auto worker = TranslateExtensions::TransformationLerp(node, RTS({0, 1, 0}, {}, {}, 1, 3, 3),
//                                                         TransposeFlags::position | TransposeFlags::isLocal,
//                                                         MoveType::lerp);
//   worker.Start();

#include "ZevoTools/Callables.h"
#include "ZevoTools/Move/MoveType.h"
#include "ZevoTools/Move/RTS.h"
#include "ZevoTools/Move/TransformWorker.h"
#include "ZevoTools/Move/TransposeFlags.h"
#include "engine/scene/SceneComponent.h"  // also SceneNode, complete

namespace ZevoTools::Move {

class TransformationArrayData;

class TranslateExtensions {
 public:
  TranslateExtensions() = delete;

  /// Builds the move, rotation and scale tasks the flags ask for (in that order, none with an end
  /// callback of its own) and a worker over them with `endAction`. Registers nothing.
  static TransformWorker TransformationLerp(engine::SceneNode& from, const RTS& rts,
                                            const TransposeFlags& transposeFlags = TransposeFlags::position,
                                            MoveType moveType = MoveType::towards, CurveRef animationCurve = {},
                                            Callback endAction = {});
  /// transposeDataArray.Proceed(from, transposeFlags, endAction).
  static void TransformationAray(engine::SceneNode& from, TransformationArrayData& transposeDataArray,
                                 TransposeFlags transposeFlags = TransposeFlags::none, Callback endAction = {});
};

}  // namespace ZevoTools::Move
