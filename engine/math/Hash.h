#pragma once
// Small stateless integer hashes, the same on every platform: for noise and particle spreads that
// must repeat exactly run to run.

#include <cstdint>

namespace engine::math {

/// A 32-bit integer mix (lowbias32): good avalanche, no state.
constexpr std::uint32_t hashMix(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

}  // namespace engine::math
