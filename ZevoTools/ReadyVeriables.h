#pragma once
// Shared, ready-made values: default callables and curves that many tasks take, the ground's
// layer mask, and the names of eight help colours. The callables and curves are single shared
// objects, made together on the first read and never rebuilt; readers must not change them.

#include <cstdint>
#include <memory>

#include "ZevoTools/Callables.h"
#include "engine/core/Layers.h"
#include "engine/math/Curve.h"

namespace ZevoTools {

class ReadyVeriables {
 public:
  ReadyVeriables() = delete;

  static const Predicate& TrueFunc();    ///< returns true
  static const Callback& EmptyAction();  ///< does nothing
  /// Keys (0, 0), (0.35, 0.5), (1, 1), flat tangents.
  static const std::shared_ptr<const engine::Curve>& EaseIn();
  /// Keys (0, 0), (0.4, 0.55), (1, 1), flat tangents.
  static const std::shared_ptr<const engine::Curve>& EaseOut();
  /// Keys (0, 0), (0.5, 0.5), (1, 1), flat tangents.
  static const std::shared_ptr<const engine::Curve>& Linear();

  /// The layer mask of the ground: the floor layer (engine::kFloorLayer, 11) alone. Writable.
  static inline std::int32_t Ground = 1 << engine::kFloorLayer;

  /// An event handler of the (sender, event arguments) form that does nothing.
  static void EmptyArgs(const void* /*sender*/, const void* /*e*/) {}
};

/// Names of eight help colours; nothing here maps them to colour values.
enum class HelpColor : std::int32_t {
  white = 0,
  blue = 1,
  yellow = 2,
  green = 3,
  orange = 4,
  red = 5,
  pink = 6,
  cyan = 7,
};

}  // namespace ZevoTools
