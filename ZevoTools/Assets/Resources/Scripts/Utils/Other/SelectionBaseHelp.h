#pragma once
// Marks its node as a selection base: picking any child of the node in the scene editor selects
// this node instead. No fields; no run-time behaviour.

#include "engine/scene/Reflection.h"
#include "engine/scene/SceneComponent.h"

namespace ZevoTools {

class SelectionBaseHelp : public engine::SceneComponent {
 public:
  /// Read by the scene editor's picking.
  static constexpr bool selectionBase = true;

  /// Nothing to declare.
  static void describe(engine::TypeBuilder<SelectionBaseHelp>&) {}
  /// Does nothing.
  void start() override {}

  /// Whether picking a node should select `component`'s node instead: true for this type.
  static bool isSelectionBase(const engine::SceneComponent& component) {
    return dynamic_cast<const SelectionBaseHelp*>(&component) != nullptr;
  }
};

}  // namespace ZevoTools
