#include "ZevoTools/Update/ZevoUpdate.h"

#include "ZevoTools/ProgramState.h"
#include "engine/core/Log.h"
#include "engine/loop/Engine.h"

namespace ZevoTools::Update {

void ZevoUpdate::Register(std::shared_ptr<ITickable> task, UpdateType updateType) {
  const engine::Engine* eng = engine::Engine::tryCurrent();
  if (eng == nullptr) {
    // Nobody would ever tick it, and a later engine must not inherit it.
    engine::log::warning("ZevoUpdate.Register: no engine is running, the task is dropped");
    return;
  }
  if (!eng->isPlaying()) return;
  addToolkitReset();
  Checkinstance();
  switch (updateType) {
    case UpdateType::normal: Tasks.add(std::move(task)); break;
    case UpdateType::fixedTime: FixedTasks.add(std::move(task)); break;
    case UpdateType::lateUpdate: LateTasks.add(std::move(task)); break;
    default: break;  // SlowUpdate and combinations select no list
  }
}

void ZevoUpdate::Remove(const ITickable& tickable) {
  // Frame list, then fixed, then late: not the order of the UpdateType values.
  if (Tasks.remove(tickable)) return;
  // Reached only if the frame list held no equal task, so a task registered in two lists needs two
  // calls.
  if (FixedTasks.remove(tickable)) return;
  LateTasks.remove(tickable);
}

void ZevoUpdate::resetLists() {
  Tasks.clear();
  LateTasks.clear();
  FixedTasks.clear();
  // The ticking component stays: it dies with its scene, and its reference knows.
}

void ZevoUpdate::Checkinstance() {
  if (_instance) return;
  engine::SceneNode& node = engine::Engine::current().activeScene().createNode("Zevo Update");
  _instance = &node.addComponent<ZevoUpdate>();
}

void ZevoUpdate::update() { Tasks.tickAll(); }
void ZevoUpdate::fixedUpdate() { FixedTasks.tickAll(); }
void ZevoUpdate::lateUpdate() { LateTasks.tickAll(); }

}  // namespace ZevoTools::Update
