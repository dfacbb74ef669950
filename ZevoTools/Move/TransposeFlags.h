#pragma once
// Which parts of a transform a worker carries, and how.

#include <cstdint>

#include "engine/core/EnumRange.h"

namespace ZevoTools::Move {

/// A bit set: the parts to build tasks for, and two switches that shape them.
enum class TransposeFlags : std::uint8_t {
  none = 0,
  position = 1,  ///< build a move task
  rotation = 2,  ///< build a rotation task
  scale = 4,     ///< build a scale task
  isLocal = 8,   ///< the move and the rotation work on local values
  isPlus = 16,   ///< the position and scale targets are offsets from the current values
};

/// The flags either set holds.
constexpr TransposeFlags operator|(TransposeFlags a, TransposeFlags b) {
  return static_cast<TransposeFlags>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
/// The flags both sets hold.
constexpr TransposeFlags operator&(TransposeFlags a, TransposeFlags b) {
  return static_cast<TransposeFlags>(static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b));
}
/// Adds the flags of b.
constexpr TransposeFlags& operator|=(TransposeFlags& a, TransposeFlags b) { return a = a | b; }
/// Whether every bit of `flag` is set in `flags`.
constexpr bool hasFlag(TransposeFlags flags, TransposeFlags flag) { return (flags & flag) == flag; }

}  // namespace ZevoTools::Move

/// A scene file may set any of the five bits.
template <>
struct engine::EnumRange<ZevoTools::Move::TransposeFlags> : engine::EnumFlags<0x1F> {};
