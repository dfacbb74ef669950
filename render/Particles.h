#pragma once
// Particles drawn from a particle effect's record. The record says when and where the effect
// was played; the particles themselves are a pure function of that history and the game time,
// so drawing never changes the effect and a frame draws the same picture however often it is
// drawn.
//
// A burst throws `burstCount` particles outwards from the play's position at about `speed`,
// slowed by drag and pulled down a little, shrinking and fading over `lifetime`. A looping
// effect emits the same number per lifetime continuously from the node's current position while
// it plays (the wind behind the travelling camera rig).

#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec.h"
#include "engine/records/ParticleEffect.h"

namespace render {

struct Particle {
  engine::Vec3 position;
  float size;
  engine::Rgba color;
};

/// Appends the particles of `effect` alive at game time `now`; `emitterPosition` is the node's
/// world position now (used by looping effects). `seed` varies the directions per effect.
void collectParticles(const engine::ParticleEffect& effect, engine::Vec3 emitterPosition, double now,
                      std::uint32_t seed, std::vector<Particle>& out);

}  // namespace render
