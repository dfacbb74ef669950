#include "render/Particles.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Hash.h"

namespace render {
namespace {

using engine::Rgba;
using engine::Vec3;

constexpr float kDrag = 2.5f;     // per second: bursts open fast and settle
constexpr float kGravity = 3.0f;  // units per second squared, gentle so bursts read as puffs
constexpr int kMaxPerPlay = 512;  // a bad record cannot flood a frame

// Hashes turned into floats in [0, 1).
constexpr auto mix = engine::math::hashMix;
float unit(std::uint32_t& state) {
  state = mix(state + 0x9e3779b9U);
  return static_cast<float>(state >> 8) / 16777216.0f;
}

Particle particleAt(const engine::ParticleEffect& fx, Vec3 origin, Rgba color, float age, std::uint32_t key) {
  std::uint32_t h = mix(key);
  // A direction on the sphere, lifted so that bursts fountain up off the floor.
  float z = unit(h) * 2 - 1;
  float a = unit(h) * 6.2831853f;
  float r = std::sqrt(std::max(0.0f, 1 - z * z));
  Vec3 dir{r * std::cos(a), std::abs(z) * 0.8f + 0.35f, r * std::sin(a)};
  float speed = fx.speed * (0.45f + 0.55f * unit(h));
  float travel = speed / kDrag * (1 - std::exp(-kDrag * age));
  float life = std::max(fx.lifetime, 1e-3f);
  float t = std::clamp(age / life, 0.0f, 1.0f);
  Particle p;
  p.position = origin + dir * travel - Vec3{0, 0.5f * kGravity * age * age, 0};
  // Drawn a little larger than the record's size at first: a burst has to read at phone size.
  p.size = fx.size * (1.2f + 1.2f * unit(h)) * (1 - 0.6f * t);
  p.color = color;
  p.color.a *= 1 - t * t * t;
  return p;
}

}  // namespace

void collectParticles(const engine::ParticleEffect& fx, Vec3 emitterPosition, double now, std::uint32_t seed,
                      std::vector<Particle>& out) {
  const auto& plays = fx.plays();
  if (plays.empty() || !(fx.lifetime > 0) || fx.burstCount <= 0) return;
  const int count = std::min(fx.burstCount, kMaxPerPlay);
  const float life = fx.lifetime;
  if (fx.looping) {
    if (!fx.isPlaying()) return;
    const auto& play = plays.back();
    const double interval = life / count;
    const double since = now - play.time;
    if (since < 0) return;
    // Spawn j at play.time + j * interval; those younger than the lifetime are alive.
    auto last = static_cast<long long>(std::floor(since / interval));
    long long first = std::max(0LL, last - count + 1);
    for (long long j = first; j <= last; ++j) {
      float age = static_cast<float>(since - j * interval);
      if (age >= life) continue;
      out.push_back(particleAt(fx, emitterPosition, fx.startColor, age, seed * 7919u + static_cast<std::uint32_t>(j)));
    }
    return;
  }
  // Plays are in time order: walk back from the newest until they are too old to show.
  for (std::size_t k = plays.size(); k-- > 0;) {
    const auto& play = plays[k];
    float age = static_cast<float>(now - play.time);
    if (age >= life) break;
    if (age < 0) continue;
    for (int i = 0; i < count; ++i)
      out.push_back(particleAt(
          fx, play.position, play.color, age,
          seed * 2654435761u + static_cast<std::uint32_t>(fx.firstPlayIndex() + static_cast<long long>(k)) * 1000003u +
              static_cast<std::uint32_t>(i)));
  }
}

}  // namespace render
