#pragma once
// The tick scheduler: one scene component that ticks the registered tasks each frame, each fixed
// step and each late step, in registration order.
//
//   ZevoUpdate::Register(task);                          // ticked each frame from now on
//   ZevoUpdate::Register(task, UpdateType::lateUpdate);  // ... each late step
//   ZevoUpdate::Remove(*task);                           // first occurrence, frame list first
//
// The three lists are static: they outlive scene loads. They do not outlive the engine: the last
// engine to go empties them (ZevoTools::resetToolkitState). The component
// that walks them is not placed in scenes: the first Register while the game runs creates a node
// "Zevo Update" in the active scene. That node dies with its scene; the lists then keep their
// tasks, unticked, until the next Register makes a new node. A second ZevoUpdate placed by hand
// walks the same lists, so every task then ticks twice per step.
//
// A list may hold any number of tasks: the walks index with size_t.

#include <memory>
#include <type_traits>

#include "ZevoTools/Update/ITickable.h"
#include "ZevoTools/Update/TaskList.h"
#include "engine/core/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneComponent.h"

namespace ZevoTools::Update {

namespace detail {

/// Holds the scheduler's own copy of a value-type task. It equals any copy of the value that
/// compares equal, so Remove finds it with the caller's copy.
template <class T>
class ValueTask final : public ITickable {
 public:
  /// Holds the scheduler's own copy of v.
  explicit ValueTask(const T& v) : value(v) {}
  void Tick() override { value.Tick(); }
  std::int32_t InstanceId() const override { return value.InstanceId(); }
  bool Equals(const ITickable& other) const override {
    if (const auto* v = dynamic_cast<const T*>(&other)) return value == *v;
    if (const auto* box = dynamic_cast<const ValueTask*>(&other)) return value == box->value;
    return false;
  }
  T value;
};

}  // namespace detail

class ZevoUpdate : public engine::SceneComponent {
 public:
  /// Tasks ticked each frame.
  static inline TaskList Tasks;
  /// Tasks ticked each late step.
  static inline TaskList LateTasks;
  /// Tasks ticked each fixed step.
  static inline TaskList FixedTasks;

  /// Appends `task` to the list `updateType` selects, making the ticking node first if needed.
  /// Does nothing while the game is not running; with no engine at all it says so in the engine's
  /// log. A type that selects no list drops the task.
  static void Register(std::shared_ptr<ITickable> task, UpdateType updateType = UpdateType::normal);
  /// Registers a copy of a value-type task; Remove finds that copy with any equal value.
  template <class T, class = std::enable_if_t<std::is_base_of_v<ITickable, T> && std::is_copy_constructible_v<T>>>
  static void Register(const T& task, UpdateType updateType = UpdateType::normal) {
    Register(std::make_shared<detail::ValueTask<T>>(task), updateType);
  }
  /// Removes the first occurrence of the task from the frame, else the fixed, else the late list.
  static void Remove(const ITickable& tickable);
  /// Makes sure a live ticking component exists (creates the node "Zevo Update" if not).
  static void Checkinstance();
  /// Empties the three lists, running no end callback (part of the toolkit's program-wide reset).
  static void resetLists();
  /// The ticking component, or null when there is none (never made, or destroyed with its scene).
  static ZevoUpdate* instance() { return _instance.tryGet(); }

  void update() override;       ///< walks Tasks
  void fixedUpdate() override;  ///< walks FixedTasks
  void lateUpdate() override;   ///< walks LateTasks

  /// No fields: all state is static.
  static void describe(engine::TypeBuilder<ZevoUpdate>&) {}

 private:
  static inline engine::Ref<ZevoUpdate> _instance;
};

}  // namespace ZevoTools::Update
