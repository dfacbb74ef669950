#include "ZevoTools/Update/RegisterUpdate.h"

#include "engine/core/Recycled.h"

namespace ZevoTools::Update {

std::shared_ptr<UpdateTask> RegisterUpdate::UpdateWhile(Callback action, Predicate endCnd, Callback then,
                                                        const engine::Object* calledInstance, UpdateType updateType) {
  // Tasks come and go all through play: from recycled blocks, not the heap each time.
  auto task = std::allocate_shared<UpdateTask>(engine::recycled::Allocator<UpdateTask>(), std::move(action),
                                               std::move(endCnd), std::move(then), idOf(calledInstance));
  ZevoUpdate::Register(task, updateType);
  return task;
}

std::shared_ptr<UpdateTask> RegisterUpdate::UpdateWhile(const engine::Object* sender, Callback action,
                                                        Predicate endCondition, Callback then, UpdateType updateType) {
  return UpdateWhile(std::move(action), std::move(endCondition), std::move(then), sender, updateType);
}

std::shared_ptr<UpdateTimeTask> RegisterUpdate::UpdateTill(const engine::Object* sender, Callback action, float endTime,
                                                           Callback then, UpdateType updateType) {
  auto task = std::allocate_shared<UpdateTimeTask>(engine::recycled::Allocator<UpdateTimeTask>(), std::move(action),
                                                   endTime, std::move(then), idOf(sender));
  ZevoUpdate::Register(task, updateType);
  return task;
}

WaitUntilTask RegisterUpdate::WaitUntil(Predicate endCondition, Callback then, const engine::Object* calledInstance) {
  WaitUntilTask task(std::move(endCondition), std::move(then), idOf(calledInstance));
  // There is no `updateType` parameter here, so the condition is always polled in the frame step,
  // not in the fixed or late one.
  ZevoUpdate::Register(task, UpdateType::normal);
  return task;
}

}  // namespace ZevoTools::Update
