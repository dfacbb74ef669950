// Transform tasks: a crate walks three legs of a square, one target after another, then a worker
// carries its position, rotation and scale together and calls back once all three have arrived.
//
// Tasks are ticked by the toolkit's scheduler, which needs nothing from you but a running engine:
// the first task registered makes the node that ticks them. A headless engine runs on a virtual
// clock (1/60 s a frame), so this program prints the same numbers on every machine.

#include <cstdio>
#include <memory>

#include "ZevoTools/Move/MoveTask.h"
#include "ZevoTools/Move/TranslateExtensions.h"
#include "ZevoTools/Update/ZevoUpdate.h"
#include "engine/loop/Engine.h"

using namespace engine;
using namespace ZevoTools;

static void where(const char* what, const SceneNode& node) {
  const Vec3 p = node.position(), e = node.eulerAngles(), s = node.localScale();
  std::printf("t=%5.2f s  %-18s position (%.2f, %.2f, %.2f)  yaw %5.1f  scale %.2f\n", Time::time(), what, p.x, p.y,
              p.z, e.y, s.x);
}

int main() {
  Engine eng;  // headless, virtual clock
  SceneNode& crate = eng.activeScene().createNode("Crate");
  bool finished = false;

  // The worker: one task per part of the transform (the flags choose which), one end callback.
  auto lift = [&] {
    const Move::RTS target({0, 3, 2}, Quat::fromEuler(0, 90, 0), {2, 2, 2}, /*move*/ 2, /*turn*/ 90, /*scale*/ 1);
    Move::TransformWorker worker = Move::TranslateExtensions::TransformationLerp(
        crate, target, Move::TransposeFlags::position | Move::TransposeFlags::rotation | Move::TransposeFlags::scale,
        Move::MoveType::towards, {}, [&] {
          where("worker arrived", crate);
          finished = true;
        });
    worker.Start();  // registers its tasks; the worker may be dropped now
  };

  // The sequence: one move task at 4 units a second, with two more targets queued behind the first.
  auto walk = std::make_shared<Move::MoveTask>(crate, Vec3{2, 0, 0}, 4.0f, /*isPlus*/ false, /*isLocal*/ false);
  walk->Join({2, 0, 2}).Join({0, 0, 2});
  walk->AddFinishEvent([&] {
    where("walk finished", crate);
    lift();  // a callback may start the next tasks
  });
  Update::ZevoUpdate::Register(walk);

  where("start", crate);
  for (int frame = 1; !finished && frame <= 600; ++frame) {
    eng.frame();
    if (frame % 30 == 0) where("", crate);
  }
  return finished ? 0 : 1;
}
