#pragma once
// Records and a tolerance for moves that run as routines. Nothing in the toolkit reads them yet.

#include "engine/core/Object.h"
#include "engine/math/Quat.h"
#include "engine/scene/SceneComponent.h"  // also SceneNode, complete

namespace ZevoTools::MoveAsync {

class MoveBaseAsync {
 public:
  MoveBaseAsync() = delete;

  static constexpr float Tolerance = 0.05f;

  /// A rotation target, its speed and a time.
  struct RotateData {
    /// A target rotation, its speed and a time.
    RotateData(engine::Quat To, float Speed, float time) : To(To), Speed(Speed), time(time) {}
    const engine::Quat To;
    const float Speed;
    const float time;
  };

  /// A node to go to, with move and rotate speeds.
  struct TranslateData {
    /// A node to go to, with the move and rotate speeds.
    TranslateData(engine::SceneNode& To, float MoveSpeed, float RotateSpeed)
        : To(To), MoveSpeed(MoveSpeed), RotateSpeed(RotateSpeed) {}
    const engine::Ref<engine::SceneNode> To;
    const float MoveSpeed;
    const float RotateSpeed;
  };
};

}  // namespace ZevoTools::MoveAsync
