#pragma once
// The engine's global random generator. A fixed algorithm (xoshiro128**) with our own mapping to
// floats and ints, so one seed gives the same sequence on every platform and standard library.

#include <array>
#include <cstdint>

#include "engine/math/Vec.h"

namespace engine::Random {

/// The seed in force before anyone calls seed(): unseeded headless runs repeat too.
inline constexpr uint32_t kDefaultSeed = 0x5EED;

/// The whole generator state, for saving and restoring a sequence.
struct State {
  std::array<uint32_t, 4> words{};
  friend bool operator==(const State&, const State&) = default;
};

/// Restarts the sequence from a 32-bit seed.
void seed(uint32_t value);
/// The next raw 32-bit draw.
uint32_t nextU32();
/// A uniform float in [0, 1], both ends included.
float value();
/// A uniform float between a and b, both ends included; b < a draws between them all the same.
float range(float a, float b);
/// A uniform int in [a, b); a == b gives a; b < a draws in (b, a], mirroring the usual case.
int range(int a, int b);
/// A uniform point inside (or on) the unit sphere.
Vec3 insideUnitSphere();
/// A uniform point inside (or on) the unit circle.
Vec2 insideUnitCircle();
/// The current generator state.
State state();
/// Restores a state taken with state(); an all-zero state (which would stick at 0) reseeds with the default seed.
void setState(State s);

}  // namespace engine::Random
