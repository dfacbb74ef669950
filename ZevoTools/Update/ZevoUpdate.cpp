#include "ZevoTools/Update/ZevoUpdate.h"

#include "engine/loop/Engine.h"

namespace ZevoTools::Update {

void ZevoUpdate::Register(std::shared_ptr<ITickable> task, UpdateType updateType) {
  const engine::Engine* eng = engine::Engine::tryCurrent();
  if (eng == nullptr || !eng->isPlaying()) return;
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
  if (FixedTasks.remove(tickable)) return;
  LateTasks.remove(tickable);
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
