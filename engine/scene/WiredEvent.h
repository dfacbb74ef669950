#pragma once
// An event whose listeners are wired in the scene file (a target component and the name of one
// of its declared methods), plus listeners added by code. Invoking it calls the wired listeners in
// their order, then the code listeners in the order they were added.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class SceneComponent;

class WiredEvent {
 public:
  struct Wire {
    Ref<SceneComponent> target;
    std::string method;
  };
  using ListenerId = int;

  /// Calls every listener. A wire whose target was destroyed is skipped; a wire naming a method
  /// the target does not have is reported by the error log and skipped.
  void invoke() const;
  /// Same as invoke().
  void operator()() const { invoke(); }

  /// Adds a code listener; the id removes it again.
  ListenerId addListener(std::function<void()> listener);
  /// Removes the code listener of this id; an unknown id does nothing.
  void removeListener(ListenerId id);
  void removeAllListeners() { listeners_.clear(); }  ///< code listeners only

  /// Wires a target's method (what the scene file does).
  void wire(SceneComponent& target, std::string method);
  /// The scene-file wires, in calling order.
  const std::vector<Wire>& wires() const { return wires_; }
  /// The scene-file wires, to edit.
  std::vector<Wire>& wires() { return wires_; }
  /// How many wires and code listeners there are.
  int listenerCount() const { return static_cast<int>(wires_.size() + listeners_.size()); }

 private:
  std::vector<Wire> wires_;
  std::vector<std::pair<ListenerId, std::function<void()>>> listeners_;
  ListenerId nextId_ = 1;
};

}  // namespace engine
