#pragma once
// Factories that create an update task, register it with ZevoUpdate and return it.
//
//   RegisterUpdate::UpdateWhile([&] { label.move(); }, [&] { return far(); }, [&] { score(); });
//   RegisterUpdate::UpdateTill(&node, [&] { spin(); }, Time::time() + 2, {});
//   auto w = RegisterUpdate::WaitUntil([&] { return ready; }, [&] { go(); });
//
// Every task gets its first tick at the next walk of its list (later in the same walk when it is
// registered from a tick of that list).

#include <memory>
#include <type_traits>

#include "ZevoTools/Callables.h"
#include "ZevoTools/Update/ITickable.h"
#include "ZevoTools/Update/UpdateTask.h"
#include "ZevoTools/Update/UpdateTaskGeneric.h"
#include "ZevoTools/Update/UpdateTimeTask.h"
#include "ZevoTools/Update/WaitUntilTask.h"
#include "ZevoTools/Update/ZevoUpdate.h"
#include "engine/core/Object.h"
#include "engine/core/Recycled.h"

namespace ZevoTools::Update {

class RegisterUpdate {
 public:
  RegisterUpdate() = delete;

  /// Runs `action` each tick while `endCnd` holds, then `then`; id from `calledInstance`.
  static std::shared_ptr<UpdateTask> UpdateWhile(Callback action, Predicate endCnd, Callback then = {},
                                                 const engine::Object* calledInstance = nullptr,
                                                 UpdateType updateType = UpdateType::normal);
  /// The same, with the engine object first; id from `sender`.
  static std::shared_ptr<UpdateTask> UpdateWhile(const engine::Object* sender, Callback action, Predicate endCondition,
                                                 Callback then = {}, UpdateType updateType = UpdateType::normal);
  /// Runs `action` each tick until game time reaches `endTime` (a moment, not a duration), then `then`.
  static std::shared_ptr<UpdateTimeTask> UpdateTill(const engine::Object* sender, Callback action, float endTime,
                                                    Callback then = {}, UpdateType updateType = UpdateType::normal);
  /// Runs `action(sender)` each tick while `endCondition` holds, then `then(sender)`.
  template <class T>
  static std::shared_ptr<UpdateTaskGeneric<T>> UpdateWhile(T sender, std::type_identity_t<Action<T>> action,
                                                           Predicate endCondition,
                                                           std::type_identity_t<Action<T>> then = {},
                                                           UpdateType updateType = UpdateType::normal) {
    auto task = engine::recycled::makeShared<UpdateTaskGeneric<T>>(std::move(action), std::move(endCondition),
                                                                   std::move(sender), std::move(then));
    ZevoUpdate::Register(task, updateType);
    return task;
  }
  /// Waits each frame until `endCondition` is true, then runs `then`. Returns the caller's copy.
  static WaitUntilTask WaitUntil(Predicate endCondition, Callback then, const engine::Object* calledInstance = nullptr);

  /// The id the factories record for an engine object: its ObjectId while it exists, else 0.
  static std::int32_t idOf(const engine::Object* object) { return engine::exists(object) ? object->id() : 0; }
};

}  // namespace ZevoTools::Update
