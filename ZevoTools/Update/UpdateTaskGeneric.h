#pragma once
// UpdateTask whose stages each carry a sender that their callback receives.
//
// The end callback receives the sender of the last stage, which need not be the task's own
// sender. InstanceId() is the sender's ObjectId when the sender is an engine object (a pointer
// to or a Ref of one; also after it was destroyed), else 0.

#include <cstdint>
#include <type_traits>

#include "ZevoTools/Callables.h"
#include "ZevoTools/Update/FifoQueue.h"
#include "ZevoTools/Update/ITickable.h"
#include "ZevoTools/Update/ZevoUpdate.h"
#include "engine/core/Object.h"

namespace ZevoTools::Update {

namespace detail {

template <class T>
struct IsRef : std::false_type {};
template <class U>
struct IsRef<engine::Ref<U>> : std::true_type {};

/// The ObjectId of a sender that is an engine object, else 0.
template <class T>
std::int32_t senderId(const T& sender) {
  if constexpr (std::is_pointer_v<T> && std::is_base_of_v<engine::Object, std::remove_cv_t<std::remove_pointer_t<T>>>) {
    return sender != nullptr ? sender->id() : 0;
  } else if constexpr (IsRef<T>::value) {
    return sender.id();
  } else {
    return 0;
  }
}

}  // namespace detail

template <class T>
class UpdateTaskGeneric : public ITickable {
 public:
  /// One stage: its callback, the condition that keeps it going, and the sender it receives.
  struct ActionGenericData {
    Action<T> updateAction;  ///< may be changed, though not from inside its own call
    Predicate endCondition;  ///< true: the stage goes on
    T sender{};

    void Invoke() const { updateAction(sender); }     ///< runs updateAction(sender)
    bool CheckEnd() const { return endCondition(); }  ///< true means the stage goes on
  };

  /// Makes the first stage; registers nothing.
  UpdateTaskGeneric(Action<T> updateAction, Predicate endCondition, T sender, Action<T> endAction = {})
      : currentData{std::move(updateAction), std::move(endCondition), sender},
        sender(sender),
        EndAction(std::move(endAction)),
        CalledInstanceId(detail::senderId(this->sender)) {}
  UpdateTaskGeneric(const UpdateTaskGeneric&) = delete;
  UpdateTaskGeneric& operator=(const UpdateTaskGeneric&) = delete;

  /// Appends a stage; returns this task so that joins chain.
  UpdateTaskGeneric& Join(ActionGenericData data) {
    dataQueue.enqueue(std::move(data));
    return *this;
  }
  /// Appends a stage made of its callback, condition and sender; returns this task.
  UpdateTaskGeneric& Join(Action<T> action, Predicate endCondition, T stageSender) {
    return Join(ActionGenericData{std::move(action), std::move(endCondition), std::move(stageSender)});
  }

  /// One step of the current stage.
  void Tick() override {
    currentData.updateAction(currentData.sender);
    if (currentData.endCondition()) return;
    stageEnded();
  }
  std::int32_t InstanceId() const override { return CalledInstanceId; }  ///< see the header comment
  /// Leaves the scheduler now, without running the end callback.
  void Dispose() { ZevoUpdate::Remove(*this); }

  ActionGenericData currentData;           ///< the stage being run
  FifoQueue<ActionGenericData> dataQueue;  ///< the stages waiting behind the current one

 protected:
  T sender;  ///< the sender given at creation

 private:
  // Kept out of Tick so that the tick of a running stage stays short.
  [[gnu::noinline]] void stageEnded() {
    if (dataQueue.empty()) {
      if (EndAction) EndAction(currentData.sender);
      Dispose();
      return;
    }
    currentData = dataQueue.dequeue();
  }

  Action<T> EndAction;  // may be empty
  std::int32_t CalledInstanceId;
};

}  // namespace ZevoTools::Update
